#pragma once
// What pressing, clicking, dragging and resizing cards on the free canvas does to the selection
// and to the cards' rectangles. The window's handlers call these with its state; the library is
// changed by the caller with the rectangles computed here.

#include <optional>
#include <utility>
#include <vector>

#include "tessarine/board/canvas_view.hpp"
#include "tessarine/board/pointer_state.hpp"

namespace tessarine::board {

inline constexpr float kMinCardSide = 48;

// The selection after a primary press on a canvas card.
void canvas_press_selection(std::vector<Id>& selection, const Id& item, PointerModifiers mods);

// The selection after a click on a canvas card that opened nothing: a plain click inside a
// selection of two or more keeps only that card. A click with the keyboard counts as plain.
void canvas_click_selection(std::vector<Id>& selection, const Id& item, PointerModifiers mods);

// The pointer's distance from the press, in canvas units.
Point canvas_drag_offset(float zoom, Point press, Point pointer);

// 1 + the largest z among all items of the board that have a rectangle, trash included (1 when
// there is none): the z that brings a card to the top.
int64_t canvas_top_z(const Library& library, const Id& board);

// The rectangles of a move dropped on the canvas: the selected items that exist and have a
// rectangle, each shifted by `offset` (rounded) and raised above every card of the board in
// their old stacking order.
std::vector<std::pair<Id, CanvasRect>> moved_rects(const Library& library, const Id& board,
                                                   const std::vector<Id>& selection, Point offset);

// Whether a resize keeps the card's proportions: pictures, links and documents do, notes do not;
// Shift at the press swaps that.
bool resize_keeps_aspect(ItemKind kind, bool shift);

// The rectangle of a resize after the pointer moved to `pointer`: it grows from its top-left
// corner, no side below 48 (with the proportions kept the height follows the width and may be
// lower).
CanvasRect resized_rect(const CanvasResize& resize, Point pointer, float zoom);

// The rectangle to store when a resize ends, on top of the board; none when nothing changed.
std::optional<CanvasRect> finished_resize(const Library& library, const Id& board,
                                          const CanvasResize& resize);

}  // namespace tessarine::board
