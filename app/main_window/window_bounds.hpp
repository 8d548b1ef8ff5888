#pragma once
// Where the main window opens: 1280 x 840, each side cut to the display's, centred on it.

#include <optional>

#include "platform/displays.hpp"

namespace tessarine {

inline constexpr float kMainWindowWidth = 1280;
inline constexpr float kMainWindowHeight = 840;
inline constexpr float kMainWindowMinWidth = 760;
inline constexpr float kMainWindowMinHeight = 480;

// `display`: the primary display's origin and size; none when there is no display.
Bounds main_window_bounds(const std::optional<Bounds>& display);

}  // namespace tessarine
