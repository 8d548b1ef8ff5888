#pragma once
// The main window's metrics in one place: the size it opens at (each side cut to the
// display's) and the least size it can be made. Values are pixels.

namespace tessarine::app::main_window_style {

inline constexpr float kOpenWidth = 1280;
inline constexpr float kOpenHeight = 840;
inline constexpr float kMinWidth = 760;
inline constexpr float kMinHeight = 480;

}  // namespace tessarine::app::main_window_style
