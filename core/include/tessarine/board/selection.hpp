#pragma once
// Selecting cards: clicks on cards of the rows view (plain, Ctrl to toggle, Shift for a range
// in layout order from the anchor) and the rubber band over either view.

#include <optional>
#include <utility>
#include <vector>

#include "tessarine/board/pointer_state.hpp"

namespace tessarine::board {

// What a click on a card of the rows view asks for besides the selection.
enum class GridClickResult { Selected, Open };

// A click with a count of two or more selects the card alone and opens it. Otherwise Ctrl
// toggles the card, Shift selects the range between the anchor and the card in `layout_ids`
// (acting as a plain click when either is not listed), and a plain click selects it alone.
// A click made without the mouse counts as one without modifiers.
GridClickResult grid_card_click(std::vector<Id>& selection, std::optional<Id>& anchor,
                                const std::vector<Id>* layout_ids, const Id& item, int click_count,
                                PointerModifiers mods);

// A band drawn only once it moved more than 3 on an axis.
bool marquee_moved_enough(const Marquee& marquee);

// The selection while the band is at `marquee.current`: its base, then every listed item whose
// rectangle overlaps the band (touching does not count), in list order, without repeats.
std::vector<Id> marquee_selection(const Marquee& marquee,
                                  const std::vector<std::pair<Id, Bounds>>& screen_rects);

// True when the point lies on a listed rectangle (left and top edges in, right and bottom out).
bool point_on_item(Point p, const std::vector<std::pair<Id, Bounds>>& screen_rects);

}  // namespace tessarine::board
