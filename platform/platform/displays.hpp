#pragma once
// The displays as the application sees them: each screen's id, size and usable area. Sizes are
// in logical pixels as 32-bit floats; positions on a display are relative to its top-left corner.

#include <QPointer>
#include <QScreen>
#include <cstdint>
#include <optional>
#include <vector>

#include "tessarine/base/geometry.hpp"

namespace tessarine::platform {

class Display {
 public:
  explicit Display(QScreen* screen);

  uint32_t id() const { return id_; }
  // Origin (0, 0) and the display's size.
  Bounds bounds() const;
  // The part not taken by panels and docks, relative to the display.
  Bounds visible_bounds() const;
  // A window size that suits the display: at most 1536 x 1095, centred.
  Bounds default_bounds() const;
  // Seconds per frame, when the display reports a usable refresh rate.
  std::optional<double> refresh_interval() const;
  // Where the display's top-left corner lies on the desktop.
  QPoint desktop_origin() const;

 private:
  QPointer<QScreen> screen_;
  uint32_t id_ = 0;
};

// A display size's default window bounds (pure, for tests).
Bounds default_bounds_for(float width, float height);

// Main thread only (stops the program elsewhere).
std::vector<Display> active_displays();
std::optional<Display> primary_display();

}  // namespace tessarine::platform
