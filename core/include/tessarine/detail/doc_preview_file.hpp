#pragma once
// Where the large preview picture of a document is kept: a file in the "previews" folder of the
// cache folder, made once and reused by later openings and later runs. Its name is taken from
// the whole path of the document's file, not from the file's name alone, so that two libraries
// (or two boards) holding files of the same name never show each other's preview, and nothing
// read from a library file becomes part of the name.

#include <filesystem>

namespace tessarine::detail {

// The longer side of a document preview picture, in pixels.
inline constexpr int kDocPreviewMaxSide = 2400;

// `document`: the path of the document's file (as `asset_path` gives it).
std::filesystem::path doc_preview_file(const std::filesystem::path& cache_dir,
                                       const std::filesystem::path& document);

}  // namespace tessarine::detail
