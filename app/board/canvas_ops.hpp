#pragma once
// The free canvas's operations on the window's state: which board is a shown canvas, its view
// (zoom, pan, fit), placing items that have no place yet, switching a board between rows and
// canvas, and "Tidy Up".

#include <optional>
#include <utility>
#include <vector>

#include "board/board_host.hpp"

namespace tessarine {

// The shown board when it exists and is laid out as a canvas (trash or not); else none.
std::optional<Id> canvas_board(BoardHost& host);

// The cards of the body's list that have a rectangle, lowest z first.
std::vector<std::pair<Id, CanvasRect>> canvas_rects(BoardHost& host);

// The board's stored view, made safe to compute with; none when it has none.
std::optional<View> board_view(BoardHost& host, const Id& board);

// Zooms the shown canvas's stored view by `factor` about `anchor` (a window point; the centre
// of the canvas when none). Does nothing without a canvas board or a stored view.
void zoom_canvas(BoardHost& host, std::optional<Point> anchor, float factor);

// The wheel over the canvas, its delta in window points: pans, or zooms about the pointer
// with Ctrl held.
void on_canvas_scroll(BoardHost& host, Point position, float dx, float dy, bool ctrl);
// A pinch: zooms about its position by 1 + its magnification delta.
void on_canvas_pinch(BoardHost& host, Point position, float magnification);

// Stores the view that fits the cards into the canvas (or, before its first paint, the part of
// the window below the header).
void fit_canvas_to_window(BoardHost& host, float content_width, float content_height);

// Gives a place to every item of the shown canvas board that has none: at `drop_point` (canvas
// units) when files were just dropped there, else beside the visible centre or below the cards.
void place_new_canvas_items(BoardHost& host, std::optional<Point> drop_point = std::nullopt);

// Switches a board between rows and canvas as one undoable step.
void set_board_layout(BoardHost& host, const Id& board, BoardLayout layout);

// Takes every card of the shown canvas off its place so that all are laid out again, as one
// undoable step; the next frame fits the new layout into the window.
void tidy_up_canvas(BoardHost& host);

// The zoom commands: on a canvas board the canvas zooms by 1 + 1.5 x step; otherwise the grid
// zoom changes by `step` within 0.6 .. 2.0 and is saved at once.
void zoom_by(BoardHost& host, float step);

}  // namespace tessarine
