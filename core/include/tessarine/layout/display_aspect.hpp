#pragma once
// The width-to-height ratio with which an item is laid out in rows, on canvas placement and on
// sheets. Not clamped: the layout clamps.

#include "tessarine/library/model/model.hpp"

namespace tessarine::layout {

float display_aspect(const Item& item);

}  // namespace tessarine::layout
