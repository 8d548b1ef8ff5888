/*
 * Stores a board's new layout and strips the canvas rects from a board's items. Each change is
 * made on a copy, saved first, and put into the library only when the save succeeded, so a failed
 * save leaves that record in memory as it was.
 */
#include "tessarine/board/canvas_layout_edits.hpp"

#include <utility>
#include <vector>

#include "tessarine/base/clock.hpp"
#include "tessarine/library/store/files.hpp"

namespace tessarine::board {

Status store_board_layout(Library& library, const Id& id, BoardLayout layout) {
  const Board* stored = library.board(id);
  if (!stored) return Error("board not found");
  Board changed = *stored;
  changed.layout = layout;
  changed.updatedAt = now_ms();
  if (Status s = store::save_board(library, changed); !s) return s;
  library.boards.insert_or_assign(id, Cow<Board>(std::move(changed)));
  return {};
}

Status clear_canvas_rects(Library& library, const Id& board) {
  // Collected first, so that the map is not written to while it is walked.
  std::vector<Id> ids;
  for (const auto& [id, cow] : library.items) {
    if (cow->board == board && cow->canvas) ids.push_back(id);
  }
  for (const Id& id : ids) {
    const Item* stored = library.item(id);
    if (!stored) return Error("item not found");
    Item changed = *stored;
    changed.canvas.reset();
    // A failure ends the run; items handled before it stay cleared.
    if (Status s = store::save_item(library, changed); !s) return s;
    library.items.insert_or_assign(id, Cow<Item>(std::move(changed)));
  }
  return {};
}

}  // namespace tessarine::board
