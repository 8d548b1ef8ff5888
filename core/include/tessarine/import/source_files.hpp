#pragma once
// Reading the files of an import source, which may be crafted: sizes are capped, only regular
// files are read (a FIFO would block), and asset names never lead outside their folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

// Cap on a record file, board file or decompressed board text held in memory at once.
inline constexpr size_t kMaxSourceFileBytes = 256u << 20;

// Cap on a picture or document an import takes from its source into the library, the same as
// for every other file an import reads.
inline constexpr uint64_t kMaxImportedAssetBytes = kMaxSourceFileBytes;

// Checks a file that an import is about to copy into the library, before any byte is copied:
// a regular file (links followed) of at most kMaxImportedAssetBytes whose first bytes are a
// picture's or a PDF's (an extension alone does not make a source file a picture). Errors:
// the system's, "not a regular file", "the file is larger than {} bytes", "not a picture or
// PDF".
Status check_imported_asset(const std::filesystem::path& path);

// The whole file (links followed). Errors: the system's, "not a regular file", or
// "the file is larger than {} bytes".
Result<std::string> read_source_file(const std::filesystem::path& path,
                                     size_t max_bytes = kMaxSourceFileBytes);

// The first `count` bytes of a regular file, fewer when it is shorter.
Result<std::string> read_file_head(const std::filesystem::path& path, size_t count);

struct AssetLookup {
  enum Kind {
    Found,    // `path` is the file, resolved (no links left in it)
    Missing,  // nothing readable of that name
    BadName,  // not one plain file name
    Outside,  // a link that leads out of the folder, or to something that is not a file
  } kind;
  std::filesystem::path path;
};

// The file `name` inside `folder`, when it is a plain name whose resolved file lies inside
// `root` (the folder of the whole source, so a linked `folder` cannot lead out either).
AssetLookup find_asset_file(const std::filesystem::path& root, const std::filesystem::path& folder,
                            std::string_view name);

// `name` in double quotes with '"', '\' and control characters escaped by a backslash.
std::string quoted_name(std::string_view name);

// True when `path` is a regular file (links followed).
bool regular_file_at(const std::filesystem::path& path);
bool directory_at(const std::filesystem::path& path);

// The entries of `folder` that hold a regular file called `file_name`, in the system's order.
std::vector<std::filesystem::path> dirs_holding(const std::filesystem::path& folder,
                                                std::string_view file_name, std::error_code& ec);

}  // namespace tessarine::import
