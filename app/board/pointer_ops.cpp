// What the pointer does in the board body: presses and clicks on canvas cards, moving and
// resizing cards, the rubber band over either view, clicks on the empty background, and files
// dropped from other applications.

#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "board/rows_geometry.hpp"
#include "tessarine/board/canvas_gestures.hpp"
#include "tessarine/board/canvas_rects.hpp"
#include "tessarine/board/selection.hpp"
#include "tessarine/library/edits/edits.hpp"

namespace tessarine::app {

// On a canvas, card_screen_rect places each card relative to the canvas and the scroll origin
// shifts it into the window. Without a view the list stays empty and does not fall through to the
// rows. In the rows, a card's window y is the list's y plus its row's top minus the offset.
std::vector<std::pair<Id, Bounds>> BoardController::item_screen_rects() const {
  std::vector<std::pair<Id, Bounds>> rects;
  if (auto board = canvas_board(src_)) {
    auto view = board_view(src_, *board);
    if (!view) return rects;
    const Point origin = canvas_scroll_.bounds.origin();
    for (const auto& [id, rect] : canvas_rects()) {
      Bounds s = board::card_screen_rect(*view, rect);
      rects.emplace_back(id, Bounds{origin.x + s.x, origin.y + s.y, s.width, s.height});
    }
    return rects;
  }
  const board::JustifiedLayout* layout = shown_.layout().get();
  if (!layout) return rects;
  const ScrollHandle& scroll = grid_scroll_;
  const RowsGeometry geometry(*layout);
  // With an offset of 1000 and a visible height of 600, rows reaching into 600 to 2000 are
  // returned.
  const float top = scroll.offset - 400;
  const float bottom = scroll.offset + scroll.bounds.height + 400;
  for (size_t r = geometry.first_row_at(top); r < layout->rows.size(); ++r) {
    const float row_top = geometry.row_top(r);
    if (row_top > bottom) break;
    const layout::LayoutRow& row = layout->rows[r];
    for (const layout::LayoutItem& at : row.items) {
      if (at.index >= layout->ids.size()) continue;
      rects.emplace_back(layout->ids[at.index],
                         Bounds{scroll.bounds.x + kRowsPadding + at.x,
                                scroll.bounds.y + row_top - scroll.offset, at.width, row.height});
    }
  }
  return rects;
}

// Records the point that canvas_drag_offset measures from and clears item_drag_moved_, so an
// earlier drag cannot swallow the click that ends this press. The pressed card is passed on as the
// selection anchor.
void BoardController::on_canvas_item_pointer_down(const Id& item, Point p,
                                                  board::PointerModifiers mods) {
  intents_.focus_content();
  press_point_ = p;
  item_drag_moved_ = false;
  std::vector<Id> selection = src_.selection();
  board::canvas_press_selection(selection, item, mods);
  intents_.select(std::move(selection), item);
  intents_.notify();
}

// Runs after the press handler has already adjusted the selection. Any drag is finished first, and
// a click that ends a card drag then stops here with the selection unchanged.
void BoardController::on_canvas_item_click(const Id& item, int click_count,
                                           board::PointerModifiers mods, bool from_mouse) {
  finish_canvas_drag();
  // Reading and clearing the flag in one step makes a drag suppress one click only.
  const bool dragged = std::exchange(item_drag_moved_, false);
  if (dragged) return;
  if (from_mouse && click_count >= 2) {
    intents_.select({item}, src_.selection_anchor());
    intents_.open_item(item);
    return;
  }
  std::vector<Id> selection = src_.selection();
  // A keyboard click drops its modifiers and counts as a plain one.
  board::canvas_click_selection(selection, item, from_mouse ? mods : board::PointerModifiers{});
  intents_.select(std::move(selection), src_.selection_anchor());
  intents_.notify();
}

// Keeps the resize in canvas_drag_ only; the library is not written until finish_canvas_drag. A
// card without a stored canvas rectangle cannot be resized.
void BoardController::start_canvas_resize(const Id& id, Point p, bool shift) {
  const Item* item = edits::find_item(src_.library(), id);
  if (!item || !item->canvas) return;
  const CanvasRect rect = *item->canvas;
  canvas_drag_ =
      board::CanvasResize{board::resize_keeps_aspect(item->kind, shift), p, id, rect, rect};
  intents_.notify();
}

// With command or shift held, the present selection becomes the band's base; otherwise the band
// starts from nothing. Clearing marquee_moved_ keeps an earlier band from swallowing this press's
// background click.
void BoardController::start_marquee(Point p, board::PointerModifiers mods) {
  if (!src_.view().shows_items()) return;
  if (board::point_on_item(p, item_screen_rects())) return;
  std::vector<Id> base;
  if (mods.command || mods.shift) base = src_.selection();
  marquee_moved_ = false;
  marquee_ = board::Marquee{std::move(base), p, p};
  intents_.focus_content();
}

// Serves both the rubber band and a canvas resize. A move without the primary button means the
// release was not seen here, so a pending move or resize is dropped without being stored.
void BoardController::on_board_pointer_move(Point p, bool primary_held) {
  if (!primary_held) {
    if (!std::holds_alternative<std::monostate>(canvas_drag_)) {
      canvas_drag_ = std::monostate{};
      intents_.notify();
    }
    return;
  }
  if (marquee_) {
    marquee_->current = p;
    if (board::marquee_moved_enough(*marquee_)) {
      // The selection is worked out from the whole band and its base on each move, not added to
      // the result of the previous move.
      intents_.select(board::marquee_selection(*marquee_, item_screen_rects()),
                      src_.selection_anchor());
      intents_.notify();
    }
  }
  auto* resize = std::get_if<board::CanvasResize>(&canvas_drag_);
  if (!resize) return;
  auto board = canvas_board(src_);
  if (!board) return;
  auto view = board_view(src_, *board);
  if (!view) return;
  resize->current = board::resized_rect(*resize, p, view->zoom);
  intents_.notify();
}

// Without a band it returns early and leaves marquee_moved_ alone, so a pointer-up followed by a
// background click still finds the flag the pointer-up stored.
void BoardController::end_pointer_drag() {
  if (!marquee_) return;
  marquee_moved_ = board::marquee_moved_enough(*marquee_);
  marquee_.reset();
  intents_.notify();
}

void BoardController::on_board_pointer_up() {
  end_pointer_drag();
  finish_canvas_drag();
}

void BoardController::on_board_background_click(board::PointerModifiers mods, bool from_mouse) {
  // Covers a click that arrives before the pointer-up, so the flag read next is up to date.
  if (marquee_) end_pointer_drag();
  const bool moved = std::exchange(marquee_moved_, false);
  if (moved) return;
  // A modified click on the background keeps the selection, which could be the base of the next
  // band.
  if (from_mouse && (mods.command || mods.shift)) return;
  intents_.select({}, src_.selection_anchor());
  intents_.focus_content();
  intents_.notify();
}

std::optional<Point> BoardController::canvas_drag_offset(Point p) const {
  auto board = canvas_board(src_);
  if (!board || !press_point_) return std::nullopt;
  auto view = board_view(src_, *board);
  if (!view) return std::nullopt;
  return tessarine::board::canvas_drag_offset(view->zoom, *press_point_, p);
}

// item_drag_moved_ is set even outside the canvas, so the click ending the drag is ignored there
// too. Outside, the preview is removed; it is built again once the pointer returns.
void BoardController::on_canvas_drag_move(Point p, const Bounds& canvas_bounds) {
  auto offset = canvas_drag_offset(p);
  if (!offset) return;
  item_drag_moved_ = true;
  if (canvas_bounds.contains(p)) {
    canvas_drag_ = board::CanvasMove{src_.selection(), *offset};
  } else {
    canvas_drag_ = std::monostate{};
  }
  intents_.notify();
}

// The offset needs press_point_, so the point is cleared only after it is computed. A second drop
// without a new press then does nothing.
void BoardController::move_on_canvas_drop(Point p) {
  canvas_drag_ = std::monostate{};
  auto offset = canvas_drag_offset(p);
  if (!offset) return;
  press_point_.reset();
  auto board = canvas_board(src_);
  if (!board) return;
  edits_.move_canvas_items(board::moved_rects(src_.library(), *board, src_.selection(), *offset));
}

// Takes the drag out before acting, because both pointer-up and click call this: the second call
// finds nothing and cannot store a resize twice. A move only loses its preview here, since
// move_on_canvas_drop stores it.
void BoardController::finish_canvas_drag() {
  board::CanvasDrag drag = std::exchange(canvas_drag_, std::monostate{});
  auto* resize = std::get_if<board::CanvasResize>(&drag);
  if (!resize) {
    if (std::holds_alternative<board::CanvasMove>(drag)) intents_.notify();
    return;
  }
  // The card is looked up again, as it may have gone since the resize began.
  const Item* item = edits::find_item(src_.library(), resize->item);
  auto rect = item ? board::finished_resize(src_.library(), item->board, *resize) : std::nullopt;
  if (!rect) {
    intents_.notify();
    return;
  }
  edits_.resize_canvas_item(resize->item, *rect);
}

void BoardController::cancel_canvas_drag() {
  // Must come before the pointer-up, which would otherwise store a pending resize.
  canvas_drag_ = std::monostate{};
  on_board_pointer_up();
  intents_.notify();
}

void BoardController::on_board_files_dropped(Point p,
                                             const std::vector<std::filesystem::path>& paths) {
  // Stays empty in the rows view, where a drop has no canvas position.
  std::optional<Point> drop_point;
  if (auto board = canvas_board(src_)) {
    if (auto view = board_view(src_, *board))
      drop_point = board::window_to_canvas(*view, canvas_scroll_.bounds.origin(), p);
  }
  intents_.files_dropped(paths, drop_point);
}

}  // namespace tessarine::app
