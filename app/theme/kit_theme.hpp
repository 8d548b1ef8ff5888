#pragma once
// The component kit's theme: the named colours that widgets, dialogs, menus and inputs use, and
// its mode. One theme for the whole application.

#include "theme/theme_palette.hpp"

namespace tessarine::app {

struct KitTheme {
  ThemeMode mode = ThemeMode::Light;
  float font_size = 16;  // pixels; the application sets 13

  Hsla background, title_bar;
  Hsla border, input_border, title_bar_border, sidebar_border;
  Hsla foreground, popover_foreground, sidebar_foreground, sidebar_accent_foreground;
  Hsla muted, muted_foreground;
  Hsla popover;
  Hsla sidebar;
  Hsla sidebar_accent, list_active, drop_target;
  Hsla primary, button_primary;
  Hsla primary_hover, button_primary_hover;
  Hsla primary_active, button_primary_active;
  Hsla primary_foreground, button_primary_foreground;
  Hsla ring, link, drag_border, list_active_border, caret;
  Hsla selection;
  Hsla danger;
  // Kept from the kit's own base theme.
  Hsla success, warning, accent, accent_foreground, scrollbar;
};

// The kit's own light or dark theme, before the application's palette is written into it.
KitTheme base_kit_theme(ThemeMode mode);

// Writes `palette` into the roles the application sets; every other colour keeps its value.
void write_palette(KitTheme& theme, const Palette& palette);

// The application's theme (application-wide state, main thread only).
KitTheme& kit_theme();

}  // namespace tessarine::app
