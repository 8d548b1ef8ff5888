#pragma once
// The library changes behind switching a board between rows and canvas and behind "Tidy Up".
// The caller records them as one undo step; new rectangles come from the placement that the
// recording runs.

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

// Saves the board with the layout and a new `updatedAt`; the board in memory changes only
// after the write succeeded. "board not found" for an unknown board.
Status store_board_layout(Library& library, const Id& board, BoardLayout layout);

// Takes the rectangle off every item of the board that has one, trash included, so that all of
// them are placed again. Stops at the first failure; the items cleared before stay cleared.
Status clear_canvas_rects(Library& library, const Id& board);

}  // namespace tessarine::board
