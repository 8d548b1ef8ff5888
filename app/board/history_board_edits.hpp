#pragma once
// The board views' edits as steps of the library's undo history, under the labels the undo
// notices show. Every owner of board views (the window, and the views run on their own) uses
// this one implementation, so that a gesture makes the same step wherever it runs.

#include "board/board_edits.hpp"

namespace tessarine::app {

class History;

class HistoryBoardEdits : public BoardEdits {
 public:
  // `library` is the one `history` changes; both outlive this object.
  HistoryBoardEdits(History& history, Library& library) : history_(history), library_(library) {}

  void move_canvas_items(const std::vector<std::pair<Id, CanvasRect>>& rects) override;
  void resize_canvas_item(const Id& item, const CanvasRect& rect) override;
  void reorder_items(const Id& before, const std::vector<Id>& items) override;
  void set_board_layout(const Id& board, BoardLayout layout) override;
  void tidy_up_canvas(const Id& board) override;
  void set_tag_color(const Id& board, const Id& tag, const std::string& color) override;
  void delete_tag(const Id& board, const Id& tag) override;
  void toggle_tag(const std::vector<Id>& items, const Id& tag) override;

 private:
  History& history_;
  Library& library_;
};

}  // namespace tessarine::app
