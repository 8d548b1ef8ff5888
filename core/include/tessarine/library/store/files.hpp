#pragma once
// The library's JSON files on disk: writing the manifest, a board and an item atomically,
// saving a record of a library with the stamp of the written file, and the stamped copies the
// snapshot is built from.

#include <filesystem>
#include <optional>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/model/snapshot_records.hpp"

namespace tessarine::store {

Status write_manifest(const std::filesystem::path& path, const LibraryManifest& manifest);
Status write_board_file(const std::filesystem::path& path, const Board& board);
Status write_item_file(const std::filesystem::path& path, const Item& item);

// Writes the board's file (chosen by its `id`) or the item's (by its `board` and `id`) below the
// library's root and records the written file's stamp. The maps of records are not touched.
// A failed write records nothing and returns the write's error as it is.
Status save_board(Library& library, const Board& board);
Status save_item(Library& library, const Item& item);

// The record with the stamp recorded for its file; none when the file was never read or
// written by the program.
std::optional<SnapshotBoard> stamped_board(const Library& library, const Cow<Board>& board);
std::optional<SnapshotItem> stamped_item(const Library& library, const Cow<Item>& item);

}  // namespace tessarine::store
