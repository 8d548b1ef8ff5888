#include "board/canvas_ops.hpp"

#include <algorithm>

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

std::vector<std::pair<Id, CanvasRect>> canvas_rects(BoardHost& host) {
  return canvas_rects(host.library(), host.layout_cache());
}

std::optional<View> board_view(BoardHost& host, const Id& board) {
  auto it = host.canvas_views().find(board);
  if (it == host.canvas_views().end()) return std::nullopt;
  return usable_view(it->second);
}

void zoom_canvas(BoardHost& host, std::optional<Point> anchor, float factor) {
  auto board = canvas_board(host);
  if (!board) return;
  auto it = host.canvas_views().find(*board);
  if (it == host.canvas_views().end()) return;
  host.set_prefs_dirty();
  it->second = zoom_view(it->second, host.canvas_scroll().bounds, anchor, factor);
  host.notify();
}

void on_canvas_scroll(BoardHost& host, Point position, float dx, float dy, bool ctrl) {
  auto board = canvas_board(host);
  if (!board) return;
  if (ctrl) {
    zoom_canvas(host, position, wheel_zoom_factor(dy));
    return;
  }
  auto it = host.canvas_views().find(*board);
  if (it == host.canvas_views().end()) return;
  host.set_prefs_dirty();
  it->second = pan_view(it->second, dx, dy);
  host.notify();
}

void on_canvas_pinch(BoardHost& host, Point position, float magnification) {
  zoom_canvas(host, position, 1 + magnification);
}

void fit_canvas_to_window(BoardHost& host, float content_width, float content_height) {
  auto board = canvas_board(host);
  if (!board) return;
  const Bounds viewport =
      canvas_viewport(host.canvas_scroll().bounds, content_width, content_height);
  std::vector<CanvasRect> rects;
  for (const auto& [id, rect] : canvas_rects(host)) rects.push_back(rect);
  host.canvas_views()[*board] = fit_canvas(rects, viewport.width, viewport.height);
  host.set_prefs_dirty();
  host.notify();
}

void place_new_canvas_items(BoardHost& host, std::optional<Point> drop_point) {
  auto board = canvas_board(host);
  if (!board) return;
  CanvasPlacementView where;
  where.view = board_view(host, *board);
  where.measured = host.canvas_scroll().bounds;
  tessarine::place_new_canvas_items(host.library(), *board, drop_point, where);
}

void set_board_layout(BoardHost& host, const Id& board, BoardLayout layout) {
  const Board* stored = find_board(host.library(), board);
  if (!stored || stored->layout == layout) return;
  host.canvas_drag() = std::monostate{};
  (void)host.history().step(std::string(ui_text(TextId::LabelChangeLayout)),
                            [&] { return store_board_layout(host.library(), board, layout); });
}

void tidy_up_canvas(BoardHost& host) {
  auto board = canvas_board(host);
  if (!board) return;
  (void)host.history().step(std::string(ui_text(TextId::TidyUp)),
                            [&] { return clear_canvas_rects(host.library(), *board); });
  host.canvas_views().erase(*board);
  host.set_prefs_dirty();
}

void zoom_by(BoardHost& host, float step) {
  if (canvas_board(host)) {
    zoom_canvas(host, std::nullopt, 1 + 1.5f * step);
    return;
  }
  float& zoom = host.grid_zoom();
  zoom = std::clamp(zoom + step, 0.6f, 2.0f);
  host.save_prefs();
  host.notify();
}

}  // namespace tessarine
