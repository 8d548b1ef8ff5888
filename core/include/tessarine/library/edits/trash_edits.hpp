#pragma once
// Moving boards into the trash and back, and emptying it. A board goes with the items that were
// live at that moment; they are marked, so that restoring the board brings back exactly them.
// Each operation writes a record before it replaces it in memory and stops at the first failure,
// keeping what it already did.

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::edits {

// The board and its live items get `deletedAt` = `when`; the items also `trashedWithBoard`.
Status trash_board(Library& library, const Id& board, TimeMs when);
// The board and its items marked `trashedWithBoard` come back.
Status restore_board(Library& library, const Id& board);
// The item comes back; a board of it that is in the trash comes back first, without its other
// items. An item whose board is gone is restored all the same.
Status restore_item(Library& library, const Id& item);
// Purges every trashed board (the first failure stops everything), then every trashed item.
Status empty_trash(Library& library);

}  // namespace tessarine::edits
