#pragma once
// Where the main window opens: at its opening size (main_window_style.hpp), each side cut to the
// display's, centred on it.

#include <optional>

#include "platform/displays.hpp"

namespace tessarine::app {

// `display`: the primary display's origin and size; none when there is no display.
Bounds main_window_bounds(const std::optional<Bounds>& display);

}  // namespace tessarine::app
