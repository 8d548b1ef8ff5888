#pragma once
// Places the items of a canvas board that have no rectangle yet (added, moved there, restored,
// or all of them after "Tidy Up"): as justified rows 1400 units wide, at the point where files
// were dropped, else beside the visible centre or below the existing cards.

#include <optional>
#include <utility>
#include <vector>

#include "tessarine/board/canvas_view.hpp"

namespace tessarine::board {

// Where the shown canvas stands, as far as placing is concerned.
struct CanvasPlacementView {
  std::optional<View> view;  // the board's stored view, if any
  Bounds measured;           // the canvas element's measured bounds (zero before its first paint)
};

inline constexpr float kPlacementWidth = 1400;
inline constexpr float kPlacementRowHeight = 240;
inline constexpr float kPlacementGap = 16;

// The rectangles for the board's items without one (items not in the trash, custom order).
// Empty when there is none; otherwise the drop point, if any, is what they were placed at.
std::vector<std::pair<Id, CanvasRect>> plan_canvas_placement(const Library& library,
                                                             const Id& board,
                                                             std::optional<Point> drop_point,
                                                             const CanvasPlacementView& where);

// Plans and stores the rectangles, at `drop_point` when there is one. A failed write is logged
// and otherwise ignored.
void place_new_canvas_items(Library& library, const Id& board, std::optional<Point> drop_point,
                            const CanvasPlacementView& where);

}  // namespace tessarine::board
