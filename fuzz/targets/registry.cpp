/*
 * Lists the fuzz targets by name and entry, and supplies the folder in which targets that need
 * files write them. The folder is created on the first call of scratch_folder, and later calls in
 * the process return the same path.
 */
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "fuzz_targets.hpp"

namespace tessarine::fuzz {

namespace {

constexpr Target kTargets[] = {
    {"record_json", &record_json},
    {"snapshot", &snapshot},
    {"picture_headers", &picture_headers},
    {"url", &url},
    {"html_head", &html_head},
    {"html_markdown", &html_markdown},
    {"decoders", &decoders},
    {"legacy_board_file", &legacy_board_file},
    {"board_document", &board_document},
    {"archive", &archive},
    {"legacy_database", &legacy_database},
};

std::filesystem::path make_scratch() {
  // Memory-backed where there is one: targets that write files run thousands of times a second.
  std::filesystem::path base = "/dev/shm";
  std::error_code ec;
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  std::string tmpl = (base / "tessarine-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place with a unique suffix, so tmpl must be writable and holds the
  // real path afterwards.
  if (!::mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

}  // namespace

// The span refers to a static array and stays valid for the whole run.
std::span<const Target> targets() { return kTargets; }

const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = make_scratch();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_folder(), ec);
    });
    return p;
  }();
  return folder;
}

}  // namespace tessarine::fuzz
