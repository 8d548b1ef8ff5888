#pragma once
// What the board views read of a canvas board: which board is a shown canvas and its stored
// view. The operations that change the canvas (zoom, pan, fit, placing new items, switching a
// board between rows and canvas, "Tidy Up") are the board controller's.

#include <optional>

#include "board/board_source.hpp"

namespace tessarine::app {

// The shown board when it exists and is laid out as a canvas (trash or not); else none.
std::optional<Id> canvas_board(const BoardSource& source);

// The board's stored view, made safe to compute with; none when it has none.
std::optional<board::View> board_view(const BoardSource& source, const Id& board);

}  // namespace tessarine::app
