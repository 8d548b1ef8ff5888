#pragma once
// The two ways a window covers its screen. Full screen is the window manager's own state. Fill
// screen is this program's: the window loses its frame and is stretched over its screen's whole
// area, and gets back its frame, flags, size and place when it leaves. Both change the window in
// a later turn of the event loop, never inside the caller, and do nothing once it is gone.

#include <QPointer>
#include <optional>

#include "tessarine/base/geometry.hpp"

class QWidget;

namespace tessarine::platform {

void toggle_fullscreen(const QPointer<QWidget>& window);
bool is_fullscreen(const QWidget* window);

// Entering needs a screen and is refused in full screen.
void toggle_fill_screen(const QPointer<QWidget>& window);
bool is_fill_screen(const QWidget* window);
// The window's bounds when fill screen was entered; none outside fill screen.
std::optional<Bounds> fill_screen_saved_bounds(const QWidget* window);

}  // namespace tessarine::platform
