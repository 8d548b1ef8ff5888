/*
 * Carries the chosen appearance through to what Qt draws. The choice and the system's appearance
 * give a mode, the mode refills the shared kit theme, and Qt's palettes and font are derived from
 * that theme. The order matters, as each step reads what the one before it wrote.
 */
#include "theme/apply_theme.hpp"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "theme/app_style.hpp"

namespace tessarine::app {

ThemeMode theme_mode(AppearanceChoice appearance, platform::WindowAppearance system) {
  switch (appearance) {
    case AppearanceChoice::Light:
      return ThemeMode::Light;
    case AppearanceChoice::Dark:
      return ThemeMode::Dark;
    case AppearanceChoice::System:
      // Leaves the switch so that the system's appearance decides below; its vibrant dark variant
      // counts as dark.
      break;
  }
  return system == platform::WindowAppearance::Dark ||
                 system == platform::WindowAppearance::VibrantDark
             ? ThemeMode::Dark
             : ThemeMode::Light;
}

QPalette qt_palette(const KitTheme& t) {
  // Supplies the roles taken straight from the application's palette, so the mode must match the
  // colours already in the theme.
  const Palette p = palette_for(t.mode);
  QPalette q;
  auto set = [&q](QPalette::ColorRole role, const Hsla& c) { q.setColor(role, to_qcolor(c)); };
  set(QPalette::Window, t.background);
  set(QPalette::WindowText, t.foreground);
  set(QPalette::Base, t.muted);
  set(QPalette::AlternateBase, p[PaletteRole::SecondSurface]);
  set(QPalette::Text, t.foreground);
  set(QPalette::Button, t.muted);
  set(QPalette::ButtonText, t.foreground);
  set(QPalette::BrightText, t.primary_foreground);
  set(QPalette::Highlight, t.selection);
  set(QPalette::HighlightedText, t.foreground);
  set(QPalette::ToolTipBase, t.popover);
  set(QPalette::ToolTipText, t.popover_foreground);
  set(QPalette::PlaceholderText, t.muted_foreground);
  set(QPalette::Link, t.link);
  set(QPalette::LinkVisited, t.link);
  set(QPalette::Light, p[PaletteRole::RaisedSurface]);
  set(QPalette::Midlight, t.border);
  set(QPalette::Mid, t.border);
  set(QPalette::Dark, p[PaletteRole::StrongBorder]);
  set(QPalette::Shadow, p[PaletteRole::StrongBorder]);
  // Must follow the calls above: setting a role without a group writes it for all groups, disabled
  // included.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    q.setColor(QPalette::Disabled, role, to_qcolor(p[kDisabledInk]));
  }
  return q;
}

void apply_theme(AppearanceChoice appearance, platform::WindowAppearance system) {
  KitTheme& theme = kit_theme();
  // Starts from the full base theme because write_palette leaves some colours alone, which would
  // otherwise stay from the previous mode. It also resets the font size, so 13 is set afterwards.
  theme = base_kit_theme(theme_mode(appearance, system));
  write_palette(theme, palette_for(theme.mode));
  theme.font_size = 13;

  // Fusion draws every control from the palette, so the kit's colours reach Qt's own widgets.
  if (!qobject_cast<AppStyle*>(QApplication::style())) QApplication::setStyle(new AppStyle);
  QApplication::setPalette(qt_palette(theme));
  // Menus highlight with the full accent instead of the translucent selection. Their palette is
  // set after the general one, since a call without a class name overrides class palettes.
  QPalette menus = qt_palette(theme);
  menus.setColor(QPalette::Window, to_qcolor(theme.popover));
  menus.setColor(QPalette::Highlight, to_qcolor(theme.primary));
  menus.setColor(QPalette::HighlightedText, to_qcolor(theme.primary_foreground));
  QApplication::setPalette(menus, "QMenu");
  QFont font = QApplication::font();
  font.setPixelSize(static_cast<int>(theme.font_size));
  QApplication::setFont(font);

  for (QWidget* window : QApplication::topLevelWidgets()) window->update();
}

}  // namespace tessarine::app
