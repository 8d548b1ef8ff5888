/*
 * Turns file URLs into paths and keeps them in one process-wide list until they are taken. A URL
 * goes through the prefix check, percent decoding and UTF-8 repair in that order, because one
 * escaped character may span several %XX bytes that form valid text only once decoded. The list
 * has its own mutex, so appending and taking may happen on different threads.
 */
#include "shell/open_paths.hpp"

#include <utility>

#include "tessarine/base/log.hpp"

namespace tessarine {

void PendingOpenPaths::append(std::vector<std::filesystem::path> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& p : paths) paths_.push_back(std::move(p));
}

std::vector<std::filesystem::path> PendingOpenPaths::take_all() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The exchange leaves an empty list behind under the same lock, so each appended path is handed
  // out once.
  return std::exchange(paths_, {});
}

PendingOpenPaths& pending_open_paths() {
  // Built on the first call; C++ guarantees a single construction even when threads arrive
  // together.
  static PendingOpenPaths list;
  return list;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A % without two hex digits after it is kept as text: "50%" and "%zz" stay unchanged, while
    // "%20" becomes one space.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}
}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  // One U+FFFD per maximal invalid subpart, as the Unicode standard recommends.
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    unsigned char b = byte(i);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t need = 0;
    // The bounds of the first continuation byte only: E0 and F0 raise lo to refuse overlong forms,
    // ED lowers hi to refuse surrogates, and F4 lowers it to stop at U+10FFFF.
    unsigned char lo = 0x80, hi = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
      need = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      need = 2;
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      need = 3;
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: for E2, need is 2, the mask is 0x0f and 2 remains.
    char32_t cp = b & (0x3f >> need);
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= bytes.size()) break;
      unsigned char c = byte(i + k);
      unsigned char min = k == 1 ? lo : 0x80;
      unsigned char max = k == 1 ? hi : 0xbf;
      if (c < min || c > max) break;
      cp = (cp << 6) | (c & 0x3f);
    }
    if (k == need + 1) {
      append_utf8(out, cp);
      i += k;
    } else {
      // E2 82 41 gives one U+FFFD for the first two bytes, then 41 is read afresh as "A".
      out += "\xEF\xBF\xBD";
      i += k;  // the lead byte and the valid continuation bytes seen so far
    }
  }
  return out;
}

std::optional<std::filesystem::path> decode_file_url(std::string_view url) {
  static constexpr std::string_view kPrefix = "file://";
  if (url.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  return std::filesystem::path(utf8_lossy(percent_decode(url.substr(kPrefix.size()))));
}

void handle_open_urls(const std::vector<std::string>& urls) {
  std::vector<std::filesystem::path> paths;
  for (const auto& url : urls) {
    if (auto path = decode_file_url(url)) {
      log::debug("Tessarine", "queued for opening: {}", path->string());
      paths.push_back(std::move(*path));
    }
  }
  pending_open_paths().append(std::move(paths));
}

}  // namespace tessarine
