#pragma once
// Files opened from outside (the command line, a second instance): their paths wait in one
// process-wide locked list until the main window's periodic pass takes them.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/utf8.hpp"

namespace tessarine::app {

class PendingOpenPaths {
 public:
  void append(std::vector<std::filesystem::path> paths);
  // The whole list, in arrival order; the list is left empty.
  std::vector<std::filesystem::path> take_all();

 private:
  std::mutex mutex_;
  std::vector<std::filesystem::path> paths_;
};

PendingOpenPaths& pending_open_paths();

// The path of a "file://" URL: the rest of the text after exactly "file://", percent-decoded on
// bytes (only "%" with two hex digits), then read as UTF-8 with U+FFFD for invalid sequences.
// None for any other URL.
std::optional<std::filesystem::path> decode_file_url(std::string_view url);

// The open-URLs handler: appends the path of every "file://" URL, in order.
void handle_open_urls(const std::vector<std::string>& urls);

}  // namespace tessarine::app
