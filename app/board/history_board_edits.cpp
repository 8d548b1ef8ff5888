/*
 * Wraps each board edit in one step of the history, which gets a translated label and a callback
 * that makes the change in the library and returns its result. What the step itself returns is
 * dropped, so these methods report nothing back to the view. The label is looked up when the edit
 * is made, so it is in the language of that moment.
 */
#include "board/history_board_edits.hpp"

#include "i18n/i18n.hpp"
#include "tessarine/board/canvas_layout_edits.hpp"
#include "tessarine/board/reorder.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/tag_edits.hpp"
#include "workspace/history.hpp"

namespace tessarine::app {

void HistoryBoardEdits::move_canvas_items(const std::vector<std::pair<Id, CanvasRect>>& rects) {
  (void)history_.step(std::string(ui_text(TextId::LabelMove)),
                      [&] { return edits::set_canvas_rects(library_, rects); });
}

void HistoryBoardEdits::resize_canvas_item(const Id& item, const CanvasRect& rect) {
  (void)history_.step(std::string(ui_text(TextId::LabelResize)), [&] {
    // The same edit as a move, with a list of one; only the label tells the two apart.
    return edits::set_canvas_rects(library_, {{item, rect}});
  });
}

void HistoryBoardEdits::reorder_items(const Id& before, const std::vector<Id>& items) {
  (void)history_.step(std::string(ui_text(TextId::LabelReorder)),
                      [&] { return board::reorder_before(library_, before, items); });
}

void HistoryBoardEdits::set_board_layout(const Id& board, BoardLayout layout) {
  (void)history_.step(std::string(ui_text(TextId::LabelChangeLayout)),
                      [&] { return board::store_board_layout(library_, board, layout); });
}

// No new places are passed in: the edit clears the board's canvas rectangles where a move would
// set them.
void HistoryBoardEdits::tidy_up_canvas(const Id& board) {
  (void)history_.step(std::string(ui_text(TextId::TidyUp)),
                      [&] { return board::clear_canvas_rects(library_, board); });
}

void HistoryBoardEdits::set_tag_color(const Id& board, const Id& tag, const std::string& color) {
  (void)history_.step(std::string(ui_text(TextId::LabelChange)),
                      [&] { return tessarine::edits::set_tag_color(library_, board, tag, color); });
}

void HistoryBoardEdits::delete_tag(const Id& board, const Id& tag) {
  (void)history_.step(std::string(ui_text(TextId::LabelChange)),
                      [&] { return tessarine::edits::delete_tag(library_, board, tag); });
}

void HistoryBoardEdits::toggle_tag(const std::vector<Id>& items, const Id& tag) {
  (void)history_.step(std::string(ui_text(TextId::TagLabel)),
                      [&] { return tessarine::edits::toggle_tag(library_, items, tag); });
}

}  // namespace tessarine::app
