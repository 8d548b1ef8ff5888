// The board's tags as their chips in the header change them: another colour, deleting the
// tag, and cards dropped on a chip. Each is one undoable step of the owner's edits.

#include "board/board_controller.hpp"

namespace tessarine::app {

void BoardController::set_tag_color(const Id& board, const Id& tag, const std::string& color) {
  edits_.set_tag_color(board, tag, color);
}

void BoardController::delete_tag(const Id& board, const Id& tag) { edits_.delete_tag(board, tag); }

void BoardController::tag_on_drop(const Id& tag, const board::ItemDrag& drag) {
  // Selection and filters stay as they are: the chip only tags.
  if (drag.ids.empty()) return;
  edits_.toggle_tag(drag.ids, tag);
}

}  // namespace tessarine::app
