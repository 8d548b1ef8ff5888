#pragma once
// The undoable edits the board views ask for: each one is one step of the library's undo
// history, made by the owner. The views decide what changes (the rectangles, the order, the
// layout, the tags); the owner records and writes it, and shows a failure.

#include <string>
#include <utility>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class BoardEdits {
 public:
  virtual ~BoardEdits() = default;

  // Cards dragged on the canvas, with their new rectangles ("Move").
  virtual void move_canvas_items(const std::vector<std::pair<Id, CanvasRect>>& rects) = 0;
  // One card resized by its handle ("Resize").
  virtual void resize_canvas_item(const Id& item, const CanvasRect& rect) = 0;
  // Dropped cards put directly before `before` in the board's custom order ("Reorder").
  virtual void reorder_items(const Id& before, const std::vector<Id>& items) = 0;
  // A board switched between rows and canvas ("Change Layout").
  virtual void set_board_layout(const Id& board, BoardLayout layout) = 0;
  // Every card of a canvas board taken off its place, to be laid out again ("Tidy Up").
  virtual void tidy_up_canvas(const Id& board) = 0;
  // A board's tag given another colour, six hexadecimal digits ("Change").
  virtual void set_tag_color(const Id& board, const Id& tag, const std::string& color) = 0;
  // A board's tag taken off the board and off every item that carries it ("Change").
  virtual void delete_tag(const Id& board, const Id& tag) = 0;
  // Cards dropped on a tag's chip: the tag comes off them when all carry it, else it is given
  // to those that lack it ("Tag").
  virtual void toggle_tag(const std::vector<Id>& items, const Id& tag) = 0;
};

}  // namespace tessarine::app
