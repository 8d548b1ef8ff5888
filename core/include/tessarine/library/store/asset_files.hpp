#pragma once
// Asset files: the pictures and documents of items, one file each in the assets folder of the
// item's board. Bringing content in, naming it, and the paths of existing asset files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::store {

// Content held in memory. The extension hint ("jpg", "png", or empty) helps detection only and
// never becomes part of a file name.
struct AssetBytes {
  std::vector<uint8_t> bytes;
  std::string extension;
};

// What is to become an asset file: a file to copy (it stays where it is) or bytes.
using AssetSource = std::variant<std::filesystem::path, AssetBytes>;

// root/boards/{board}/assets
std::filesystem::path assets_dir(const std::filesystem::path& root, const Id& board);

// The asset file of an item; none when the item has no asset, or when its `file` is not one
// plain name (a name read from a file must never lead outside the assets folder).
std::optional<std::filesystem::path> asset_path(const Library& library, const Item& item);

// Detects the kind of the content (pictures by signature, then by extension, then PDF), copies
// it under a fresh name "{item}-{6 hex}.{ext}" into the board's assets folder through a hidden
// temporary file, and gives the asset record to attach (palette and page count left empty).
// Fails with "not a supported image or PDF" before writing anything when the kind is unknown.
Result<Asset> add_asset_file(const std::filesystem::path& root, const Id& board, const Id& item,
                             const AssetSource& source);

// Moves the asset file `file` from one board's assets folder to another's under the same name:
// by a rename, else by a copy followed by the removal of the source once the copy succeeded.
// Fails only when the target folder cannot be created; a failed copy leaves the source in
// place, and a name that is not one plain name moves nothing.
Status move_asset_file(const std::filesystem::path& root, const std::string& file,
                       const Id& from_board, const Id& to_board);

}  // namespace tessarine::store
