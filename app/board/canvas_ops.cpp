// The free canvas's operations on the window's state: its view (zoom, pan, fit), placing items
// that have no place yet, switching a board between rows and canvas, and "Tidy Up".

#include "board/canvas_ops.hpp"

#include <algorithm>

#include "board/board_controller.hpp"
#include "tessarine/board/canvas_placement.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::app {

// Copies the id out, so callers can go on using it after an edit or an intent has changed the
// library. A board view whose board is gone, or is laid out in rows, gives none.
std::optional<Id> canvas_board(const BoardSource& source) {
  const board::MainView& view = source.view();
  if (!view.is_board()) return std::nullopt;
  const Board* board = edits::find_board(source.library(), view.board);
  if (!board || board->layout != BoardLayout::Canvas) return std::nullopt;
  return board->id;
}

std::optional<board::View> board_view(const BoardSource& source, const Id& board) {
  const CanvasViewMap& views = source.canvas_views();
  auto it = views.find(board);
  if (it == views.end()) return std::nullopt;
  return board::usable_view(it->second);
}

std::vector<std::pair<Id, CanvasRect>> BoardController::canvas_rects() const {
  return tessarine::board::canvas_rects(src_.library(), shown_.layout().get());
}

// Scales the stored view, so it does nothing until a first view was set by a fit. The wheel and
// the pinch pass the pointer as anchor, the zoom steps pass none.
void BoardController::zoom_canvas(std::optional<Point> anchor, float factor) {
  auto board = canvas_board(src_);
  if (!board) return;
  auto it = src_.canvas_views().find(*board);
  if (it == src_.canvas_views().end()) return;
  intents_.set_canvas_view(*board,
                           board::zoom_view(it->second, canvas_scroll_.bounds, anchor, factor));
  intents_.notify();
}

void BoardController::on_canvas_scroll(Point position, float dx, float dy, bool ctrl) {
  auto board = canvas_board(src_);
  if (!board) return;
  if (ctrl) {
    zoom_canvas(position, board::wheel_zoom_factor(dy));
    return;
  }
  auto it = src_.canvas_views().find(*board);
  if (it == src_.canvas_views().end()) return;
  // The owner applies the view at once, so a second wheel event before the repaint pans on from
  // this result. Ctrl with the wheel left above, using dy alone.
  intents_.set_canvas_view(*board, board::pan_view(it->second, dx, dy));
  intents_.notify();
}

void BoardController::on_canvas_pinch(Point position, float magnification) {
  // The magnification is a relative change: 0.1 gives the factor 1.1, and -0.1 gives 0.9.
  zoom_canvas(position, 1 + magnification);
}

board::View BoardController::fitted_view(float content_width, float content_height) const {
  const Bounds viewport =
      board::canvas_viewport(canvas_scroll_.bounds, content_width, content_height);
  std::vector<CanvasRect> rects;
  for (const auto& [id, rect] : canvas_rects()) rects.push_back(rect);
  return board::fit_canvas(rects, viewport.width, viewport.height);
}

void BoardController::fit_canvas_to_window(float content_width, float content_height) {
  auto board = canvas_board(src_);
  if (!board) return;
  intents_.set_canvas_view(*board, fitted_view(content_width, content_height));
  intents_.notify();
}

// Leaves a stored view alone, so the user's pan and zoom survive. Unlike fit_canvas_to_window it
// sends no notify(), so it asks for no refresh of its own.
void BoardController::fit_first_canvas_view(float content_width, float content_height) {
  auto board = canvas_board(src_);
  if (!board || src_.canvas_views().count(*board)) return;
  intents_.set_canvas_view(*board, fitted_view(content_width, content_height));
}

void BoardController::place_new_canvas_items(Library& library,
                                             std::optional<Point> drop_point) const {
  auto board = canvas_board(src_);
  if (!board) return;
  board::CanvasPlacementView where;
  where.view = board_view(src_, *board);
  where.measured = canvas_scroll_.bounds;
  tessarine::board::place_new_canvas_items(library, *board, drop_point, where);
}

void BoardController::set_board_layout(const Id& board, BoardLayout layout) {
  const Board* stored = edits::find_board(src_.library(), board);
  if (!stored || stored->layout == layout) return;
  // A move or resize under way refers to the canvas layout being left or entered, so it is dropped
  // before the edit. An unknown board or an unchanged layout returned above and keeps the drag.
  canvas_drag_ = std::monostate{};
  edits_.set_board_layout(board, layout);
}

void BoardController::tidy_up_canvas() {
  auto board = canvas_board(src_);
  if (!board) return;
  edits_.tidy_up_canvas(*board);
  // The old pan and zoom belonged to the old arrangement. With the view forgotten,
  // fit_first_canvas_view finds none and fits the tidied cards.
  intents_.set_canvas_view(*board, std::nullopt);
}

void BoardController::zoom_by(float step) {
  if (canvas_board(src_)) {
    zoom_canvas(std::nullopt, 1 + 1.5f * step);
    return;
  }
  intents_.set_grid_zoom(std::clamp(src_.grid_zoom() + step, kMinGridZoom, kMaxGridZoom));
  intents_.notify();
}

}  // namespace tessarine::app
