#pragma once
// Turning a library folder into a `Library`, and the steps of that which also serve to pick up
// single files that appeared or changed while the library was open.

#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/model/snapshot_records.hpp"

namespace tessarine::store {

// Records of a snapshot by relative path; nothing is copied until a record is used.
using BoardRecordTable = std::unordered_map<std::string_view, const SnapshotBoard*>;
using ItemRecordTable = std::unordered_map<std::string_view, const SnapshotItem*>;

// The record as stored in the file; "reading {}" or "parsing {}" (the path) around the cause.
Result<Board> read_board_file(const std::filesystem::path& path);
Result<Item> read_item_file(const std::filesystem::path& path);

// Loads the items of one board's items folder into `library`: files named by an id become
// items of the board (taken from `records` when their stamp is unchanged), files named
// otherwise are conflict copies adopted as new items. Unreadable files are skipped with a
// warning; a missing items folder means no items.
void load_board_items(Library& library, const Id& board, const ItemRecordTable& records);

// Turns a copy of an item file made by a synchronisation tool into a new item of `board`,
// with its own id, file and asset copy; the copy is removed once the item is saved. A copy
// that cannot be read or saved stays where it is.
void adopt_conflict_copy(Library& library, const Id& board, const std::filesystem::path& path);

// Keeps `other`, another version of an item than the one about to be written over it, as a
// new item of its board the way a synchronisation tool's copy is adopted (own id, title marked
// "(conflict)", own asset copy), saved and added to `library`. Gives the new item's id.
Result<Id> keep_conflict_copy(Library& library, Item other);

}  // namespace tessarine::store
