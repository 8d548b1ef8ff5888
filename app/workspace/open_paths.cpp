#include "workspace/open_paths.hpp"

#include <utility>

#include "tessarine/base/log.hpp"

namespace tessarine::app {

void PendingOpenPaths::append(std::vector<std::filesystem::path> paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& p : paths) paths_.push_back(std::move(p));
}

std::vector<std::filesystem::path> PendingOpenPaths::take_all() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(paths_, {});
}

PendingOpenPaths& pending_open_paths() {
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

// Decodes in one pass and never rereads its output: "%2541" becomes "%41", not "A". A "%" without
// two hex digits after it is copied as it stands.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        // With the loop's own step this passes all three characters of the escape.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}
}  // namespace

std::optional<std::filesystem::path> decode_file_url(std::string_view url) {
  static constexpr std::string_view kPrefix = "file://";
  if (url.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  // Decoding comes before the UTF-8 reading because one character may span several escapes:
  // "%C3%A9" is two bytes but one letter.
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

}  // namespace tessarine::app
