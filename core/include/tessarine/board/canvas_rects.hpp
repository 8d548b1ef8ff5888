#pragma once
// The cards of a canvas board: which items are drawn, in which order, where on the screen,
// and which ones lie too far outside the viewport to be drawn at all.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tessarine/board/canvas_view.hpp"
#include "tessarine/board/layout_cache.hpp"

namespace tessarine::board {

// The items of the layout's list that exist and have a rectangle, lowest z first (equal z keep
// list order). Empty without a layout.
std::vector<std::pair<Id, CanvasRect>> canvas_rects(const Library& library,
                                                    const JustifiedLayout* layout);

// A card's rectangle relative to the canvas element.
Bounds card_screen_rect(const View& view, const CanvasRect& rect);

// Cards more than 40 beyond an edge of the viewport are not drawn; neither is a card whose
// place is not a finite number (it could not be drawn anywhere).
bool card_culled(const Bounds& screen, float viewport_width, float viewport_height);

// The corner radius of a canvas card: 6 % of its shorter side, within 3 .. 10.
float card_corner_radius(const Bounds& screen);

// A rectangle safe to store: a corner that is not finite becomes 0, a side that is not finite
// becomes the smallest card side (48).
CanvasRect finite_rect(CanvasRect rect);

// n + 1 without overflow.
int64_t next_z(int64_t z);

}  // namespace tessarine::board
