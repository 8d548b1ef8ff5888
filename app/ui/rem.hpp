#pragma once
// Lengths in rem: multiples of the window's root text size (the kit theme's font size).

#include "theme/kit_theme.hpp"

namespace tessarine::app {

inline double rem(double n) { return n * kit_theme().font_size; }

}  // namespace tessarine::app
