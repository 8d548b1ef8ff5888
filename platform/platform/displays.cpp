/*
 * Presents Qt's screens as Display values with bounds, an id and a refresh interval. Bounds are
 * relative to the screen's own top left corner, and desktop_origin gives the offset that places
 * them on the desktop. Listing the screens requires the main thread. A Display without a screen
 * answers with empty values.
 */
#include "platform/displays.hpp"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "platform/main_thread.hpp"

namespace tessarine::platform {

namespace {
constexpr const char* kMainThreadOnly = "displays require the main thread";

uint32_t display_id(const QScreen* screen) {
  // Stable while the screen stays connected: its name, as the windowing system gives it.
  return static_cast<uint32_t>(qHash(screen->name())) ^
         static_cast<uint32_t>(qHash(screen->serialNumber()));
}
}  // namespace

// Without a screen the id is 0.
Display::Display(QScreen* screen) : screen_(screen), id_(screen ? display_id(screen) : 0) {}

Bounds Display::bounds() const {
  if (!screen_) return {};
  QRect g = screen_->geometry();
  return {0, 0, static_cast<float>(g.width()), static_cast<float>(g.height())};
}

Bounds Display::visible_bounds() const {
  if (!screen_) return {};
  QRect g = screen_->geometry();
  QRect v = screen_->availableGeometry();
  // For a screen at x 1920 with a 30 pixel panel on top, the available area starts at (1920, 30)
  // and becomes (0, 30) here.
  return {static_cast<float>(v.x() - g.x()), static_cast<float>(v.y() - g.y()),
          static_cast<float>(v.width()), static_cast<float>(v.height())};
}

// Caps the size at 1536 by 1095 and centres it. A 1920 by 1080 screen gives 1536 by 1080 at x =
// 960 - 768 = 192, y = 0.
Bounds default_bounds_for(float width, float height) {
  float w = std::min(width, 1536.0f);
  float h = std::min(height, 1095.0f);
  return {width / 2 - w / 2, height / 2 - h / 2, w, h};
}

Bounds Display::default_bounds() const {
  Bounds b = bounds();
  return default_bounds_for(b.width, b.height);
}

std::optional<double> Display::refresh_interval() const {
  if (!screen_) return std::nullopt;
  double rate = screen_->refreshRate();
  // Written as a negation so that NaN is rejected too; a rate of 60 gives an interval of about
  // 0.0167 seconds.
  if (!(rate > 0) || !std::isfinite(rate)) return std::nullopt;
  return 1.0 / rate;
}

QPoint Display::desktop_origin() const {
  return screen_ ? screen_->geometry().topLeft() : QPoint();
}

std::vector<Display> active_displays() {
  require_main_thread(kMainThreadOnly);
  std::vector<Display> out;
  for (QScreen* screen : QGuiApplication::screens()) out.emplace_back(screen);
  return out;
}

std::optional<Display> primary_display() {
  require_main_thread(kMainThreadOnly);
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the windowing system gives a placeholder of size 0; treat it as none.
  if (!screen || screen->geometry().isEmpty()) return std::nullopt;
  return Display(screen);
}

}  // namespace tessarine::platform
