/*
 * Builds one list of deleted boards and deleted items, latest deletion first, and counts
 * beforehand the items marked as trashed along with each board.
 */
#include "tessarine/library/query/trash_entries.hpp"

#include <algorithm>
#include <unordered_map>

#include "tessarine/library/model/titles.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::query {

std::vector<TrashEntry> trash_entries(const Library& library) {
  std::unordered_map<Id, size_t, IdHash> with_board;
  for (const auto& [id, item] : library.items) {
    // The mark alone is tested here, not the item's own deletion time; a board with no marked
    // items gets no map entry and later counts 0.
    if (item->trashedWithBoard) ++with_board[item->board];
  }

  std::vector<TrashEntry> entries;
  for (const Board* board : trashed_boards(library)) {
    TrashEntry e;
    e.kind = TrashEntry::Kind::Board;
    e.id = board->id;
    e.deleted = board->deletedAt.value_or(0);
    e.title = board->title;
    auto it = with_board.find(board->id);
    e.count = it == with_board.end() ? 0 : it->second;
    entries.push_back(std::move(e));
  }
  for (const Item* item : trashed_items(library)) {
    TrashEntry e;
    e.kind = TrashEntry::Kind::Item;
    e.id = item->id;
    e.deleted = item->deletedAt.value_or(0);
    e.title = derived_title(*item);
    e.item_kind = item->kind;
    if (const Board* board = library.board(item->board)) e.board_title = board->title;
    entries.push_back(std::move(e));
  }
  // Boards were added first and the sort is stable, so on equal times a board stays ahead of an
  // item: board 5, item 9, item 5 become item 9, board 5, item 5.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TrashEntry& a, const TrashEntry& b) { return a.deleted > b.deleted; });
  return entries;
}

}  // namespace tessarine::query
