#pragma once
// The board body's controller: it owns what the board views keep between events and frames
// that is nobody else's business. That is the list as laid out for the body (the layout, its
// row sizes) and where it was last seen (the rows' and the canvas's measured bounds and the
// rows' scroll offset), and the state of the pointer gestures under way (the rubber band and
// whether it moved, a move or resize of canvas cards, the last press on a canvas card and
// whether a drag followed it).
//
// The views and the operations of the body change that state only through this object; the
// window reaches it through the methods below (the list back at its top, a view switch, new
// canvas cards placed, the canvas zoomed) and follows the laid-out list through `laid_out`.
// Everything else it reads from its source, and what the user did it tells its owner as
// intents; undoable edits go to the owner's edits.

#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/board_edits.hpp"
#include "board/board_intents.hpp"
#include "board/board_source.hpp"
#include "tessarine/board/kept_layout.hpp"
#include "tessarine/board/layout_cache.hpp"
#include "tessarine/board/pointer_state.hpp"

namespace tessarine::app {

// A scrolling view's handle: its bounds in window coordinates as measured at its last paint
// (zero before the first) and its vertical scroll offset.
struct ScrollHandle {
  Bounds bounds;
  float offset = 0;
};

class BoardController : public QObject {
  Q_OBJECT
 public:
  BoardController(const BoardSource& source, BoardIntents& intents, BoardEdits& edits,
                  QObject* parent = nullptr);

  const BoardSource& source() const { return src_; }
  BoardIntents& intents() const { return intents_; }

  // ---- the laid-out list (board_controller.cpp) ----
  // Brings the list up to date for content this wide; `laid_out` follows when it was built
  // again.
  void sync_layout(float content_width);
  // The list of the last sync (none before the first).
  const board::JustifiedLayout* layout() const { return shown_.layout().get(); }
  const board::RowSizes& row_sizes() const { return shown_.row_sizes(); }
  // What the list of the last sync shows: its inputs then (the library's revision among them).
  const board::LayoutKey& layout_key() const { return shown_.key(); }
  const ScrollHandle& grid_scroll() const { return grid_scroll_; }
  const ScrollHandle& canvas_scroll() const { return canvas_scroll_; }
  // Where the rows view was painted and its scroll offset.
  void measure_grid(const Bounds& bounds, float offset);
  void set_grid_offset(float offset);
  // Where the canvas was painted, in window coordinates.
  void measure_canvas(const Bounds& bounds);
  // The list starts again at its top (its items changed at the top, or the view changed).
  void scroll_to_top();
  // Another view is shown: no canvas drag goes on and the list starts at its top.
  void view_switched();

  // ---- pointer gestures (pointer_ops.cpp); positions are window points ----
  const board::CanvasDrag& canvas_drag() const { return canvas_drag_; }
  const std::optional<board::Marquee>& marquee() const { return marquee_; }
  bool marquee_moved() const { return marquee_moved_; }
  const std::optional<Point>& press_point() const { return press_point_; }
  bool item_drag_moved() const { return item_drag_moved_; }

  // The on-screen rectangles (window coordinates) of the items laid out in the body: the canvas
  // cards at their stored places, or the rows' cards within 400 above and below the visible
  // part of the rows list.
  std::vector<std::pair<Id, Bounds>> item_screen_rects() const;

  void on_canvas_item_pointer_down(const Id& item, Point p, board::PointerModifiers mods);
  // A click on a canvas card that ended a press on it; `from_mouse` false for keyboard clicks.
  void on_canvas_item_click(const Id& item, int click_count, board::PointerModifiers mods,
                            bool from_mouse = true);
  void start_canvas_resize(const Id& item, Point p, bool shift);

  void start_marquee(Point p, board::PointerModifiers mods);
  void on_board_pointer_move(Point p, bool primary_held);
  void on_board_pointer_up();
  void on_board_background_click(board::PointerModifiers mods, bool from_mouse = true);
  // Ends a rubber band under way, remembering whether it moved more than 3 on an axis.
  void end_pointer_drag();

  // Offset of the pointer from the last press on a canvas card, in canvas units.
  std::optional<Point> canvas_drag_offset(Point p) const;
  // A drag of cards moved: the cards follow while the pointer is inside `canvas_bounds`.
  void on_canvas_drag_move(Point p, const Bounds& canvas_bounds);
  // A drag of cards dropped on the canvas at `p`: the selected cards move and come to the top.
  void move_on_canvas_drop(Point p);
  void finish_canvas_drag();
  // A system drag took the cards out of the window and has ended: nothing moves.
  void cancel_canvas_drag();

  void on_board_files_dropped(Point p, const std::vector<std::filesystem::path>& paths);

  // ---- the free canvas (canvas_ops.cpp) ----
  // The cards of the body's list that have a rectangle, lowest z first.
  std::vector<std::pair<Id, CanvasRect>> canvas_rects() const;
  // Zooms the shown canvas's stored view by `factor` about `anchor` (a window point; the
  // centre of the canvas when none). Does nothing without a canvas board or a stored view.
  void zoom_canvas(std::optional<Point> anchor, float factor);
  // The wheel over the canvas, its delta in window points: pans, or zooms about the pointer
  // with Ctrl held.
  void on_canvas_scroll(Point position, float dx, float dy, bool ctrl);
  // A pinch: zooms about its position by 1 + its magnification delta.
  void on_canvas_pinch(Point position, float magnification);
  // Stores the view that fits the cards into the canvas (or, before its first paint, the part
  // of the window below the header).
  void fit_canvas_to_window(float content_width, float content_height);
  // The view that fits the cards into the canvas of the content's size.
  board::View fitted_view(float content_width, float content_height) const;
  // Gives the shown canvas board a view that fits its cards when it has none yet.
  void fit_first_canvas_view(float content_width, float content_height);
  // Gives a place to every item of the shown canvas board that has none: at `drop_point`
  // (canvas units) when files were just dropped there, else beside the visible centre or
  // below the cards. The owner hands the library it places them in (the one shown).
  void place_new_canvas_items(Library& library,
                              std::optional<Point> drop_point = std::nullopt) const;
  // Switches a board between rows and canvas as one undoable step.
  void set_board_layout(const Id& board, BoardLayout layout);
  // Takes every card of the shown canvas off its place so that all are laid out again, as one
  // undoable step; the next frame fits the new layout into the window.
  void tidy_up_canvas();
  // The one zoom command, of the keys and of the header's buttons alike: on a canvas board the
  // canvas zooms about its centre by 1 + 1.5 x step; otherwise the grid zoom changes by `step`
  // within kMinGridZoom .. kMaxGridZoom and is saved at once.
  static constexpr float kZoomStep = 0.15f;
  static constexpr float kMinGridZoom = 0.6f;
  static constexpr float kMaxGridZoom = 2.0f;
  void zoom_by(float step);
  // The chosen sort order, saved at once; selection, filters and search stay.
  void choose_sort(query::SortOrder order);

  // ---- the rows' cards (grid_ops.cpp) ----
  // A click on a card of the rows view: selection by modifiers; a double click opens the item.
  void on_grid_card_click(const Id& item, int click_count, board::PointerModifiers mods,
                          bool from_mouse = true);
  // Whether the cards take dropped cards now: only on a board, and not while searching.
  bool grid_accepts_drop() const;
  // Dropped cards go directly before `target` in the board's custom order (which becomes the
  // sort, saved at once), as one undoable step.
  void reorder_on_drop(const Id& target, const board::ItemDrag& drag);

  // ---- the board's tags, from their chips (tag_ops.cpp) ----
  // Each is one undoable step: the tag's colour (six hexadecimal digits), the tag deleted from
  // the board and its items, and dropped cards toggling the tag.
  void set_tag_color(const Id& board, const Id& tag, const std::string& color);
  void delete_tag(const Id& board, const Id& tag);
  void tag_on_drop(const Id& tag, const board::ItemDrag& drag);

 signals:
  // The list was built again; the window reads the shown list from it.
  void laid_out(std::shared_ptr<const tessarine::board::JustifiedLayout> layout);

 private:
  const BoardSource& src_;
  BoardIntents& intents_;
  BoardEdits& edits_;

  board::KeptLayout shown_;     // the body's list, mended from each change
  ScrollHandle grid_scroll_;    // the rows: bounds as last measured and offset
  ScrollHandle canvas_scroll_;  // the free canvas's viewport as last measured, in window px

  std::optional<board::Marquee> marquee_;
  bool marquee_moved_ = false;
  board::CanvasDrag canvas_drag_;
  std::optional<Point> press_point_;
  bool item_drag_moved_ = false;
};

}  // namespace tessarine::app
