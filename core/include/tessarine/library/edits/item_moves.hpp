#pragma once
// Item commands on the library: putting items into the trash, moving them to another board
// with their picture files, duplicating one, and the asset files of items dragged out of the
// window. Each stops at the first failure and keeps what it did before it.

#include <filesystem>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::edits {

// Every item gets `deletedAt` = now and leaves a board's trash of its own; "item not found"
// for an id that names none.
Status trash_items(Library& library, const std::vector<Id>& ids, TimeMs now);

// Moves the items to the front of the target board: their tags become the target's tags of
// the same titles (created when missing), their canvas place is dropped, and their asset file
// moves into the target's assets folder. A picture that cannot be moved stops the move with
// the error and leaves that item where it was. Items already there or missing are passed over;
// a missing target is "board not found".
Status move_items_to_board(Library& library, const std::vector<Id>& ids, const Id& target);

// A copy of the item right after it in its board's order ("{title} copy"), with a copy of its
// asset file and, on a canvas, 24 units to the right and below, one step above it.
Result<Id> duplicate_item(Library& library, const Id& id);

// The asset files of the items that exist on disk, in the order of the ids.
std::vector<std::filesystem::path> original_files_of(const Library& library,
                                                     const std::vector<Id>& ids);

}  // namespace tessarine::edits
