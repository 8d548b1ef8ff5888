#include "tessarine/export/note_plain_text.hpp"

#include <cstdint>

namespace tessarine {

namespace {

bool is_white(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The length in bytes of the UTF-8 sequence starting with `lead` (1 for stray bytes).
size_t seq_len(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t decode(std::string_view s, size_t at, size_t len) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
  switch (len) {
    case 2:
      return (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) |
             (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

std::string_view trim_start(std::string_view s) {
  size_t at = 0;
  while (at < s.size()) {
    size_t len = seq_len(static_cast<unsigned char>(s[at]));
    if (at + len > s.size() || !is_white(decode(s, at, len))) break;
    at += len;
  }
  return s.substr(at);
}

std::string_view trim_end(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && end - start < 4) {
      --start;
    }
    size_t len = seq_len(static_cast<unsigned char>(s[start]));
    if (start + len != end || !is_white(decode(s, start, len))) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view strip_marks(std::string_view line) {
  if (line.starts_with('#')) {
    size_t n = line.find_first_not_of('#');
    return trim_start(n == std::string_view::npos ? std::string_view{} : line.substr(n));
  }
  if (line.starts_with('>')) return trim_start(line.substr(1));
  if (line == "*" || line == "-") return {};
  if (line.starts_with("- ") || line.starts_with("* ")) return trim_start(line.substr(2));
  return line;
}

void erase_all(std::string& s, std::string_view mark) {
  size_t out = 0;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, mark.size(), mark) == 0) {
      i += mark.size();
    } else {
      s[out++] = s[i++];
    }
  }
  s.resize(out);
}

}  // namespace

std::string_view trim_white(std::string_view text) { return trim_end(trim_start(text)); }

std::string note_plain_text(std::string_view text) {
  text = trim_white(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  bool first = true;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!first) out += '\n';
    first = false;
    out += strip_marks(trim_white(line));
    at = end + 1;
  }
  // One pass per mark, in this order: "_**_" loses its stars first, then the underscores.
  erase_all(out, "**");
  erase_all(out, "__");
  erase_all(out, "`");
  return out;
}

}  // namespace tessarine
