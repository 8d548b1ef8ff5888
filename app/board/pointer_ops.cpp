#include "board/pointer_ops.hpp"

#include "board/canvas_ops.hpp"
#include "board/rows_geometry.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/board/canvas_gestures.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/board/selection.hpp"
#include "tessarine/library/edits.hpp"

namespace tessarine {

std::vector<std::pair<Id, Bounds>> item_screen_rects(BoardHost& host) {
  std::vector<std::pair<Id, Bounds>> rects;
  if (auto board = canvas_board(host)) {
    auto view = board_view(host, *board);
    if (!view) return rects;
    const Point origin = host.canvas_scroll().bounds.origin();
    for (const auto& [id, rect] : canvas_rects(host)) {
      Bounds s = card_screen_rect(*view, rect);
      rects.emplace_back(id, Bounds{origin.x + s.x, origin.y + s.y, s.width, s.height});
    }
    return rects;
  }
  const auto& layout = host.layout_cache();
  if (!layout) return rects;
  const ScrollHandle& scroll = host.grid_scroll();
  const RowsGeometry geometry(layout->rows);
  const float top = scroll.offset - 400;
  const float bottom = scroll.offset + scroll.bounds.height + 400;
  for (size_t r = geometry.first_row_at(top); r < layout->rows.size(); ++r) {
    const float row_top = geometry.row_top(r);
    if (row_top > bottom) break;
    const LayoutRow& row = layout->rows[r];
    for (const LayoutItem& at : row.items) {
      if (at.index >= layout->ids.size()) continue;
      rects.emplace_back(layout->ids[at.index],
                         Bounds{scroll.bounds.x + kRowsPadding + at.x,
                                scroll.bounds.y + row_top - scroll.offset, at.width, row.height});
    }
  }
  return rects;
}

void on_canvas_item_pointer_down(BoardHost& host, const Id& item, Point p, PointerModifiers mods) {
  host.focus_workspace();
  host.press_point() = p;
  host.item_drag_moved() = false;
  canvas_press_selection(host.selection(), item, mods);
  host.selection_anchor() = item;
  host.notify();
}

void on_canvas_item_click(BoardHost& host, const Id& item, int click_count, PointerModifiers mods,
                          bool from_mouse) {
  finish_canvas_drag(host);
  const bool dragged = host.item_drag_moved();
  host.item_drag_moved() = false;
  if (dragged) return;
  if (from_mouse && click_count >= 2) {
    host.selection().assign(1, item);
    host.open_item_editor(item);
    return;
  }
  canvas_click_selection(host.selection(), item, from_mouse ? mods : PointerModifiers{});
  host.notify();
}

void start_canvas_resize(BoardHost& host, const Id& id, Point p, bool shift) {
  const Item* item = find_item(host.library(), id);
  if (!item || !item->canvas) return;
  const CanvasRect rect = *item->canvas;
  host.canvas_drag() = CanvasResize{resize_keeps_aspect(item->kind, shift), p, id, rect, rect};
  host.notify();
}

void start_marquee(BoardHost& host, Point p, PointerModifiers mods) {
  if (!host.view().shows_items()) return;
  if (point_on_item(p, item_screen_rects(host))) return;
  std::vector<Id> base;
  if (mods.command || mods.shift) base = host.selection();
  host.marquee_moved() = false;
  host.marquee() = Marquee{std::move(base), p, p};
  host.focus_workspace();
}

void on_board_pointer_move(BoardHost& host, Point p, bool primary_held) {
  if (!primary_held) {
    if (!std::holds_alternative<std::monostate>(host.canvas_drag())) {
      host.canvas_drag() = std::monostate{};
      host.notify();
    }
    return;
  }
  if (auto& marquee = host.marquee()) {
    marquee->current = p;
    if (marquee_moved_enough(*marquee)) {
      host.selection() = marquee_selection(*marquee, item_screen_rects(host));
      host.notify();
    }
  }
  auto* resize = std::get_if<CanvasResize>(&host.canvas_drag());
  if (!resize) return;
  auto board = canvas_board(host);
  if (!board) return;
  auto view = board_view(host, *board);
  if (!view) return;
  resize->current = resized_rect(*resize, p, view->zoom);
  host.notify();
}

void end_pointer_drag(BoardHost& host) {
  auto& marquee = host.marquee();
  if (!marquee) return;
  host.marquee_moved() = marquee_moved_enough(*marquee);
  marquee.reset();
  host.notify();
}

void on_board_pointer_up(BoardHost& host) {
  end_pointer_drag(host);
  finish_canvas_drag(host);
}

void on_board_background_click(BoardHost& host, PointerModifiers mods, bool from_mouse) {
  if (host.marquee()) end_pointer_drag(host);
  const bool moved = host.marquee_moved();
  host.marquee_moved() = false;
  if (moved) return;
  if (from_mouse && (mods.command || mods.shift)) return;
  host.selection().clear();
  host.focus_workspace();
  host.notify();
}

std::optional<Point> canvas_drag_offset(BoardHost& host, Point p) {
  auto board = canvas_board(host);
  if (!board || !host.press_point()) return std::nullopt;
  auto view = board_view(host, *board);
  if (!view) return std::nullopt;
  return canvas_drag_offset(view->zoom, *host.press_point(), p);
}

void on_canvas_drag_move(BoardHost& host, Point p, const Bounds& canvas_bounds) {
  auto offset = canvas_drag_offset(host, p);
  if (!offset) return;
  host.item_drag_moved() = true;
  if (canvas_bounds.contains(p)) {
    host.canvas_drag() = CanvasMove{host.selection(), *offset};
  } else {
    host.canvas_drag() = std::monostate{};
  }
  host.notify();
}

void move_on_canvas_drop(BoardHost& host, Point p) {
  host.canvas_drag() = std::monostate{};
  auto offset = canvas_drag_offset(host, p);
  if (!offset) return;
  host.press_point().reset();
  auto board = canvas_board(host);
  if (!board) return;
  auto moved = moved_rects(host.library(), *board, host.selection(), *offset);
  (void)host.history().step(std::string(ui_text(TextId::LabelMove)),
                            [&] { return set_canvas_rects(host.library(), moved); });
}

void finish_canvas_drag(BoardHost& host) {
  CanvasDrag drag = std::exchange(host.canvas_drag(), std::monostate{});
  auto* resize = std::get_if<CanvasResize>(&drag);
  if (!resize) {
    if (std::holds_alternative<CanvasMove>(drag)) host.notify();
    return;
  }
  const Item* item = find_item(host.library(), resize->item);
  auto rect = item ? finished_resize(host.library(), item->board, *resize) : std::nullopt;
  if (!rect) {
    host.notify();
    return;
  }
  const Id id = resize->item;
  (void)host.history().step(std::string(ui_text(TextId::LabelResize)), [&] {
    return set_canvas_rects(host.library(), {{id, *rect}});
  });
}

void on_board_files_dropped(BoardHost& host, Point p,
                            const std::vector<std::filesystem::path>& paths) {
  std::optional<Point> drop_point;
  if (auto board = canvas_board(host)) {
    if (auto view = board_view(host, *board))
      drop_point = window_to_canvas(*view, host.canvas_scroll().bounds.origin(), p);
  }
  host.add_paths(paths, drop_point);
}

}  // namespace tessarine
