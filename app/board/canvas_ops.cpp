// The free canvas's operations on the window's state: its view (zoom, pan, fit), placing items
// that have no place yet, switching a board between rows and canvas, and "Tidy Up".

#include "board/canvas_ops.hpp"

#include <algorithm>

#include "board/board_controller.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/board/canvas_layout_edits.hpp"
#include "tessarine/board/canvas_placement.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/library/edits.hpp"

namespace tessarine {

std::optional<Id> canvas_board(BoardHost& host) {
  const MainView& view = host.view();
  if (!view.is_board()) return std::nullopt;
  const Board* board = find_board(host.library(), view.board);
  if (!board || board->layout != BoardLayout::Canvas) return std::nullopt;
  return board->id;
}

std::optional<View> board_view(BoardHost& host, const Id& board) {
  const CanvasViewMap& views = host.canvas_views();
  auto it = views.find(board);
  if (it == views.end()) return std::nullopt;
  return usable_view(it->second);
}

std::vector<std::pair<Id, CanvasRect>> BoardController::canvas_rects() const {
  return tessarine::canvas_rects(host_.library(), layout_.get());
}

void BoardController::zoom_canvas(std::optional<Point> anchor, float factor) {
  auto board = canvas_board(host_);
  if (!board) return;
  auto it = host_.canvas_views().find(*board);
  if (it == host_.canvas_views().end()) return;
  host_.set_prefs_dirty();
  it->second = zoom_view(it->second, canvas_scroll_.bounds, anchor, factor);
  host_.notify();
}

void BoardController::on_canvas_scroll(Point position, float dx, float dy, bool ctrl) {
  auto board = canvas_board(host_);
  if (!board) return;
  if (ctrl) {
    zoom_canvas(position, wheel_zoom_factor(dy));
    return;
  }
  auto it = host_.canvas_views().find(*board);
  if (it == host_.canvas_views().end()) return;
  host_.set_prefs_dirty();
  it->second = pan_view(it->second, dx, dy);
  host_.notify();
}

void BoardController::on_canvas_pinch(Point position, float magnification) {
  zoom_canvas(position, 1 + magnification);
}

void BoardController::fit_canvas_to_window(float content_width, float content_height) {
  auto board = canvas_board(host_);
  if (!board) return;
  const Bounds viewport = canvas_viewport(canvas_scroll_.bounds, content_width, content_height);
  std::vector<CanvasRect> rects;
  for (const auto& [id, rect] : canvas_rects()) rects.push_back(rect);
  host_.canvas_views()[*board] = fit_canvas(rects, viewport.width, viewport.height);
  host_.set_prefs_dirty();
  host_.notify();
}

void BoardController::fit_first_canvas_view(float content_width, float content_height) {
  auto board = canvas_board(host_);
  if (!board || host_.canvas_views().count(*board)) return;
  const Bounds viewport = canvas_viewport(canvas_scroll_.bounds, content_width, content_height);
  std::vector<CanvasRect> rects;
  for (const auto& [id, rect] : canvas_rects()) rects.push_back(rect);
  host_.canvas_views()[*board] = fit_canvas(rects, viewport.width, viewport.height);
  host_.set_prefs_dirty();
}

void BoardController::place_new_canvas_items(std::optional<Point> drop_point) {
  auto board = canvas_board(host_);
  if (!board) return;
  CanvasPlacementView where;
  where.view = board_view(host_, *board);
  where.measured = canvas_scroll_.bounds;
  tessarine::place_new_canvas_items(host_.library(), *board, drop_point, where);
}

void BoardController::set_board_layout(const Id& board, BoardLayout layout) {
  const Board* stored = find_board(host_.library(), board);
  if (!stored || stored->layout == layout) return;
  canvas_drag_ = std::monostate{};
  (void)host_.history().step(std::string(ui_text(TextId::LabelChangeLayout)),
                             [&] { return store_board_layout(host_.library(), board, layout); });
}

void BoardController::tidy_up_canvas() {
  auto board = canvas_board(host_);
  if (!board) return;
  (void)host_.history().step(std::string(ui_text(TextId::TidyUp)),
                             [&] { return clear_canvas_rects(host_.library(), *board); });
  host_.canvas_views().erase(*board);
  host_.set_prefs_dirty();
}

void BoardController::zoom_by(float step) {
  if (canvas_board(host_)) {
    zoom_canvas(std::nullopt, 1 + 1.5f * step);
    return;
  }
  float& zoom = host_.grid_zoom();
  zoom = std::clamp(zoom + step, 0.6f, 2.0f);
  host_.save_prefs();
  host_.notify();
}

}  // namespace tessarine
