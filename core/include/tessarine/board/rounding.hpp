#pragma once
// Points and rectangles of the board views, in window points or canvas units as each use says.

#include <cmath>

#include "tessarine/base/geometry.hpp"

namespace tessarine::board {

// Rounded half away from zero, as every stored coordinate is.
inline float round_half_away(float v) { return std::round(v); }

}  // namespace tessarine::board
