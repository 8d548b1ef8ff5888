/*
 * Fills the application's one set of named colours in two layers. The base theme gives every role
 * a light or dark value, then write_palette replaces those the application's palette covers. Roles
 * that share a look are assigned together in both, so a new role needs a place in the base theme,
 * and one in write_palette if it should follow the palette.
 */
#include "theme/kit_theme.hpp"

namespace tessarine::app {

KitTheme base_kit_theme(ThemeMode mode) {
  const bool dark = mode == ThemeMode::Dark;
  auto c = [](uint32_t rgb, float a = 1.0f) { return hsla_from_rgb(rgb, a); };
  KitTheme t;
  t.mode = mode;
  t.font_size = 16;
  t.background = t.title_bar = dark ? c(0x0a0a0a) : c(0xffffff);
  t.border = t.input_border = t.title_bar_border = t.sidebar_border =
      dark ? c(0x262626) : c(0xe5e5e5);
  t.foreground = t.popover_foreground = t.sidebar_foreground = t.sidebar_accent_foreground =
      dark ? c(0xfafafa) : c(0x0a0a0a);
  t.muted = dark ? c(0x262626) : c(0xf5f5f5);
  t.muted_foreground = dark ? c(0xa3a3a3) : c(0x737373);
  t.popover = dark ? c(0x0a0a0a) : c(0xffffff);
  t.sidebar = dark ? c(0x171717) : c(0xfafafa);
  t.sidebar_accent = t.list_active = t.drop_target = dark ? c(0x262626) : c(0xf5f5f5);
  t.primary = t.button_primary = dark ? c(0xfafafa) : c(0x171717);
  t.primary_hover = t.button_primary_hover = dark ? c(0xe5e5e5) : c(0x262626);
  t.primary_active = t.button_primary_active = dark ? c(0xd4d4d4) : c(0x404040);
  t.primary_foreground = t.button_primary_foreground = dark ? c(0x171717) : c(0xfafafa);
  t.ring = t.link = t.drag_border = t.list_active_border = t.caret =
      dark ? c(0xd4d4d4) : c(0x0a0a0a);
  // The same blue in both modes, more opaque on dark; write_palette later replaces it with a tint
  // of the accent.
  t.selection = dark ? c(0x3b82f6, 0.4f) : c(0x3b82f6, 0.3f);
  t.danger = dark ? c(0xdc2626) : c(0xef4444);
  t.success = dark ? c(0x22c55e) : c(0x16a34a);
  t.warning = dark ? c(0xf59e0b) : c(0xd97706);
  t.accent = dark ? c(0x262626) : c(0xf5f5f5);
  t.accent_foreground = dark ? c(0xfafafa) : c(0x171717);
  t.scrollbar = dark ? c(0xfafafa, 0.3f) : c(0x0a0a0a, 0.3f);
  return t;
}

void write_palette(KitTheme& t, const Palette& p) {
  using R = PaletteRole;
  t.background = t.title_bar = p[R::WindowBackground];
  t.border = t.input_border = t.title_bar_border = t.sidebar_border = p[R::Border];
  t.foreground = t.popover_foreground = t.sidebar_foreground = t.sidebar_accent_foreground =
      p[R::Text];
  t.muted = p[R::RaisedSurface];
  t.muted_foreground = p[R::SecondaryText];
  t.popover = p[R::PopoverSurface];
  t.sidebar = p[R::SidePanel];
  t.sidebar_accent = t.list_active = t.drop_target = p[R::AccentTint];
  const Hsla accent = p[R::Accent];
  t.primary = t.button_primary = accent;
  // Hover and pressed shades are the accent with less opacity, so the surface behind shows
  // through. Scaling the accent's own alpha keeps the steps in proportion: 1.0 gives 0.9 and 0.8,
  // while 0.5 gives 0.45 and 0.4.
  t.primary_hover = t.button_primary_hover = with_alpha(accent, accent.a * 0.9f);
  t.primary_active = t.button_primary_active = with_alpha(accent, accent.a * 0.8f);
  t.primary_foreground = t.button_primary_foreground = p[R::TextOnAccent];
  t.ring = t.link = t.drag_border = t.list_active_border = t.caret = accent;
  t.selection = with_alpha(accent, accent.a * 0.3f);
  t.danger = p[R::Danger];
}

// Built as the plain light theme on the first call, with no application palette written in yet.
// Callers get a reference to the same object, so a later assignment through it changes what they
// all read; a copy would keep the old colours.
KitTheme& kit_theme() {
  static KitTheme theme = base_kit_theme(ThemeMode::Light);
  return theme;
}

}  // namespace tessarine::app
