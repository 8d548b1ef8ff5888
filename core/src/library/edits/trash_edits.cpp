/*
 * Moves boards and items into the trash and out of it, and empties it. A record is in the trash by
 * its `deletedAt`, and each change is saved to disk before the library's maps take it, so a failed
 * write leaves memory as it was. Items also carry a mark telling whether they went with their
 * board, by which a restored board finds the ones to bring back. Trashing and restoring a board
 * write the board first, then its items one by one, and return at the first failure with the
 * earlier steps kept.
 */
#include "tessarine/library/edits/trash_edits.hpp"

#include <vector>

#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/query/query.hpp"
#include "tessarine/library/store/files.hpp"

namespace tessarine::edits {

namespace {

// Writes the board with `deletedAt` as given and a new `updatedAt`.
Status store_board_deleted(Library& library, const Board& stored, std::optional<TimeMs> deleted) {
  Board board = stored;
  board.deletedAt = deleted;
  board.updatedAt = now_ms();
  if (Status s = store::save_board(library, board); !s) return s;
  // Copied out because `board` is moved from in the call below, where the order of the arguments'
  // evaluation is not fixed.
  Id id = board.id;
  library.boards.insert_or_assign(id, Cow<Board>(std::move(board)));
  return {};
}

// Writes the item with its trash fields changed (its `updatedAt` stays); an unchanged item is
// not written.
Status store_item_deleted(Library& library, const Id& id, std::optional<TimeMs> deleted,
                          bool with_board) {
  const Item* stored = library.item(id);
  if (!stored) return Error("item not found");
  Item item = *stored;
  item.deletedAt = deleted;
  item.trashedWithBoard = with_board;
  if (item == *stored) return {};
  if (Status s = store::save_item(library, item); !s) return s;
  library.items.insert_or_assign(id, Cow<Item>(std::move(item)));
  return {};
}

// The ids are gathered before any edit, so that callers do not change `library.items` while
// walking it.
template <class Pred>
std::vector<Id> item_ids(const Library& library, Pred pred) {
  std::vector<Id> ids;
  for (const auto& [id, item] : library.items) {
    if (pred(*item)) ids.push_back(id);
  }
  return ids;
}

}  // namespace

Status trash_board(Library& library, const Id& board_id, TimeMs when) {
  const Board* board = library.board(board_id);
  if (!board) return Error("board not found");
  if (Status s = store_board_deleted(library, *board, when); !s) return s;
  // Items already in the trash are passed over and keep their own time: with an item trashed at
  // 100 and the board at 200, the item stays at 100 and unmarked.
  const std::vector<Id> live =
      item_ids(library, [&](const Item& i) { return i.board == board_id && !i.in_trash(); });
  for (const Id& id : live) {
    if (Status s = store_item_deleted(library, id, when, true); !s) return s;
  }
  return {};
}

Status restore_board(Library& library, const Id& board_id) {
  const Board* board = library.board(board_id);
  if (!board) return Error("board not found");
  if (Status s = store_board_deleted(library, *board, std::nullopt); !s) return s;
  const std::vector<Id> marked =
      item_ids(library, [&](const Item& i) { return i.board == board_id && i.trashedWithBoard; });
  for (const Id& id : marked) {
    if (Status s = store_item_deleted(library, id, std::nullopt, false); !s) return s;
  }
  return {};
}

Status restore_item(Library& library, const Id& item_id) {
  const Item* item = library.item(item_id);
  if (!item) return Error("item not found");
  const Board* board = library.board(item->board);
  // The board comes back too, but not its other items; they keep their mark, so a later
  // restore_board still finds them.
  if (board && board->in_trash()) {
    if (Status s = store_board_deleted(library, *board, std::nullopt); !s) return s;
  }
  return store_item_deleted(library, item_id, std::nullopt, false);
}

Status empty_trash(Library& library) {
  // Ids are kept instead of the pointers, since purge_board is given the library to change.
  std::vector<Id> boards;
  for (const Board* board : query::trashed_boards(library)) boards.push_back(board->id);
  for (const Id& id : boards) {
    if (Status s = purge_board(library, id); !s) return s;
  }
  for (const Id& id : item_ids(library, [](const Item& i) { return i.in_trash(); })) {
    purge_item(library, id);
  }
  return {};
}

}  // namespace tessarine::edits
