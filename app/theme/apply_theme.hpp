#pragma once
// Applying an appearance: the kit theme's mode and colours, Qt's palette and font, and a repaint
// of every window.

#include "platform/platform.hpp"
#include "store/prefs.hpp"
#include "theme/kit_theme.hpp"

class QPalette;

namespace tessarine::app {

using AppearanceChoice = Appearance;

// The mode an appearance gives; "system" follows the desktop's (or window's) appearance.
ThemeMode theme_mode(AppearanceChoice appearance, platform::WindowAppearance system);

// Qt's palette for the kit theme (widgets draw with it).
QPalette qt_palette(const KitTheme& theme);

// Sets the kit theme from `appearance` and repaints all windows. `system` is the appearance of
// the window (or the desktop) that "system" follows.
void apply_theme(AppearanceChoice appearance, platform::WindowAppearance system);

}  // namespace tessarine::app
