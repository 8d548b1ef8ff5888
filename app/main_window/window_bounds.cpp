/*
 * Computes the main window's opening rectangle, falling back to the origin when there is no
 * display.
 */
#include "main_window/window_bounds.hpp"

#include <algorithm>

#include "main_window/main_window_style.hpp"

namespace tessarine::app {

Bounds main_window_bounds(const std::optional<Bounds>& display) {
  if (!display) return {0, 0, main_window_style::kOpenWidth, main_window_style::kOpenHeight};
  float w = std::min(main_window_style::kOpenWidth, display->width);
  float h = std::min(main_window_style::kOpenHeight, display->height);
  // With x = 100, width = 1000 and w = 800, the left edge is 100 + 500 - 400 = 200.
  return {display->x + display->width * 0.5f - w * 0.5f,
          display->y + display->height * 0.5f - h * 0.5f, w, h};
}

}  // namespace tessarine::app
