#pragma once
// A synthetic library for benchmarks: boards of about a hundred items each, with images, notes,
// bookmarks and documents, tags, canvas boards and some items in the trash. The same options
// always give the same library.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "scratch_dir.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::bench {

struct GeneratorOptions {
  size_t items = 10000;
  size_t items_per_board = 100;
  double canvas_boards = 0.2;  // share of boards laid out as a canvas
  bool asset_files = false;    // write a small placeholder file for every asset
  // When set, every JPEG picture's asset file is a hard link to this file (a copy where links
  // cannot be made), so that real thumbnails can be made of them for little disk.
  std::filesystem::path asset_picture;
  uint64_t seed = 1;
};

// The library in memory, with `root` set but nothing on disk and no stamps.
Library make_library(const std::filesystem::path& root, const GeneratorOptions& options);

// Writes the library as a real library folder at `root` (created; it should be empty) and
// returns it with the stamps of the written files. Files are written plainly, without the
// flush of the program's own writes, to keep large libraries quick to make.
Library write_library(const std::filesystem::path& root, const GeneratorOptions& options);

}  // namespace tessarine::bench
