#include "main_window/window_bounds.hpp"

#include <algorithm>

namespace tessarine {

Bounds main_window_bounds(const std::optional<Bounds>& display) {
  if (!display) return {0, 0, kMainWindowWidth, kMainWindowHeight};
  float w = std::min(kMainWindowWidth, display->width);
  float h = std::min(kMainWindowHeight, display->height);
  return {display->x + display->width * 0.5f - w * 0.5f,
          display->y + display->height * 0.5f - h * 0.5f, w, h};
}

}  // namespace tessarine
