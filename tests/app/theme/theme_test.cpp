/*
 * Checks the theme's colours from source to use: the palette's values in each mode, the mode
 * chosen from the user's preference and the system's appearance, and the palette copied into the
 * kit's theme. Colours are mostly compared as 24-bit RGB, with alpha checked separately. The
 * remaining tests cover the parsing of hex colours and the standard icons of the application's
 * style, which are held against a Fusion style created for the comparison.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "theme/app_style.hpp"
#include "theme/apply_theme.hpp"
#include "theme/color.hpp"
#include "theme/kit_theme.hpp"
#include "theme/theme_palette.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {
// Packs a colour as 0xRRGGBB after conversion to QColor. Alpha is left out, so two colours that
// differ only in opacity give the same number.
uint32_t rgb_of(const Hsla& c) {
  QColor q = to_qcolor(c);
  return (static_cast<uint32_t>(q.red()) << 16) | (static_cast<uint32_t>(q.green()) << 8) |
         static_cast<uint32_t>(q.blue());
}
}  // namespace

TEST(Palette, LightAndDarkValues) {
  struct Case {
    PaletteRole role;
    uint32_t light;
    uint32_t dark;
  } cases[] = {
      {PaletteRole::WindowBackground, 0xf4f4f6, 0x1e1e20},
      {PaletteRole::SidePanel, 0xe9e9ec, 0x161618},
      {PaletteRole::RaisedSurface, 0xffffff, 0x2a2a2d},
      {PaletteRole::SecondSurface, 0xf0f0f3, 0x323236},
      {PaletteRole::Border, 0xdddde1, 0x37373b},
      {PaletteRole::StrongBorder, 0xbdbdc6, 0x48484e},
      {PaletteRole::Text, 0x1c1c1f, 0xf2f2f4},
      {PaletteRole::SecondaryText, 0x6b6b72, 0xa1a1a8},
      {PaletteRole::FaintText, 0xa6a6ad, 0x6b6b72},
      {PaletteRole::Accent, 0x0a7cf0, 0x1a8cff},
      {PaletteRole::AccentTint, 0x0a7cf0, 0x1a8cff},
      {PaletteRole::TextOnAccent, 0xffffff, 0xffffff},
      {PaletteRole::Danger, 0xd93a3a, 0xff5f5f},
      {PaletteRole::PopoverSurface, 0xfafafb, 0x1a1a1c},
      {PaletteRole::Highlight, 0xe8a800, 0xf7c948},
  };
  Palette light = palette_for(ThemeMode::Light);
  Palette dark = palette_for(ThemeMode::Dark);
  for (const auto& c : cases) {
    EXPECT_EQ(rgb_of(light[c.role]), c.light) << static_cast<int>(c.role);
    EXPECT_EQ(rgb_of(dark[c.role]), c.dark) << static_cast<int>(c.role);
  }
  // The table cannot tell AccentTint from Accent, as both are 0x0a7cf0 in the light palette; only
  // the alpha, 0.12 against 1.0, separates them.
  EXPECT_FLOAT_EQ(light[PaletteRole::AccentTint].a, 0.12f);
  EXPECT_FLOAT_EQ(dark[PaletteRole::AccentTint].a, 0.18f);
  EXPECT_FLOAT_EQ(light[PaletteRole::Accent].a, 1.0f);
}

TEST(Palette, FollowsTheKitThemesModeOnly) {
  // kit_theme() hands out shared state, so a copy is kept and written back at the end; otherwise
  // later tests would run in whatever mode this one left.
  KitTheme saved = kit_theme();
  kit_theme().mode = ThemeMode::Dark;
  // palette() takes no argument: changing the kit theme's mode is enough to switch it, with no
  // other call in between.
  EXPECT_EQ(rgb_of(palette()[PaletteRole::WindowBackground]), 0x1e1e20u);
  kit_theme().mode = ThemeMode::Light;
  EXPECT_EQ(rgb_of(palette()[PaletteRole::WindowBackground]), 0xf4f4f6u);
  kit_theme() = saved;
}

TEST(Theme, ModeFromTheAppearance) {
  using A = AppearanceChoice;
  using W = platform::WindowAppearance;
  struct Case {
    A choice;
    W system;
    ThemeMode mode;
  } cases[] = {
      {A::System, W::Dark, ThemeMode::Dark},   {A::System, W::VibrantDark, ThemeMode::Dark},
      {A::System, W::Light, ThemeMode::Light}, {A::System, W::VibrantLight, ThemeMode::Light},
      {A::Light, W::Dark, ThemeMode::Light},   {A::Dark, W::Light, ThemeMode::Dark},
  };
  // An explicit Light or Dark wins over the system's appearance, which counts only for System. The
  // vibrant variants map to the same mode as the plain ones.
  for (const auto& c : cases) EXPECT_EQ(theme_mode(c.choice, c.system), c.mode);
}

TEST(Theme, PaletteWrittenIntoTheKitsRoles) {
  for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    KitTheme theme = base_kit_theme(mode);
    // Copied before write_palette() changes the theme, so that the untouched roles can be compared
    // with their earlier values.
    const KitTheme base = theme;
    Palette p = palette_for(mode);
    write_palette(theme, p);
    EXPECT_EQ(theme.background, p[PaletteRole::WindowBackground]);
    EXPECT_EQ(theme.input_border, p[PaletteRole::Border]);
    EXPECT_EQ(theme.popover, p[PaletteRole::PopoverSurface]);
    EXPECT_EQ(theme.list_active, p[PaletteRole::AccentTint]);
    EXPECT_EQ(theme.caret, p[PaletteRole::Accent]);
    EXPECT_EQ(theme.danger, p[PaletteRole::Danger]);
    EXPECT_EQ(theme.button_primary_foreground, p[PaletteRole::TextOnAccent]);
    EXPECT_FLOAT_EQ(theme.button_primary.a, 1.0f);
    EXPECT_FLOAT_EQ(theme.button_primary_hover.a, 0.9f);
    EXPECT_FLOAT_EQ(theme.button_primary_active.a, 0.8f);
    EXPECT_FLOAT_EQ(theme.selection.a, 0.3f);
    // Hovering changes only the opacity: the RGB stays that of the accent while the alpha drops to
    // 0.9.
    EXPECT_EQ(rgb_of(theme.button_primary_hover), rgb_of(p[PaletteRole::Accent]));
    // Roles the application does not set keep the kit's own values.
    EXPECT_EQ(theme.success, base.success);
    EXPECT_EQ(theme.warning, base.warning);
  }
}

// Leading "#" signs are skipped and the rest is read as one hexadecimal number whose low 24 bits
// are the colour. So "#FFF" is 0x000fff, not white, and "#80FF0000" loses its 0x80. Nine digits, a
// minus sign, a blank inside or no digits at all give grey.
TEST(HexColor, ParsesLenientlyAndFallsBackToGrey) {
  const uint32_t grey = 0x888888;
  struct Case {
    const char* text;
    uint32_t rgb;
  } cases[] = {
      {"#3A7BD5", 0x3a7bd5},
      {"3a7bd5", 0x3a7bd5},
      {"##3a7bd5", 0x3a7bd5},
      {"#FFF", 0x000fff},
      {"#80FF0000", 0xff0000},
      {"+ff", 0x0000ff},
      {"#GG0000", grey},
      {"", grey},
      {"#", grey},
      {"#123456789", grey},
      {"-12", grey},
      {"+", grey},
      {"#12 34", grey},
      {"#ffffffff", 0xffffff},
  };
  for (const auto& c : cases) {
    Hsla color = parse_hex_color(c.text);
    EXPECT_EQ(rgb_of(color), c.rgb) << c.text;
    // Opaque in every case, even for eight digits: the leading byte is not taken as alpha.
    EXPECT_FLOAT_EQ(color.a, 1.0f) << c.text;
  }
}

TEST(AppStyle, IconsReadWhenFirstDrawnLookAsFusionsDo) {
  AppStyle style;
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (QStyle::StandardPixmap which :
       {QStyle::SP_LineEditClearButton, QStyle::SP_ToolBarHorizontalExtensionButton,
        QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
    // isNull() and the first actualSize() are asked before any pixmap is drawn, so an icon that
    // loads its picture late must still answer them as Fusion's does.
    const QIcon icon = style.standardIcon(which);
    const QIcon expected = fusion->standardIcon(which);
    EXPECT_EQ(icon.isNull(), expected.isNull()) << which;
    for (int side : {16, 24, 64}) {
      EXPECT_EQ(icon.actualSize(QSize(side, side)), expected.actualSize(QSize(side, side)))
          << which << " at " << side;
      // Compared as images because QImage's equality looks at the pixels.
      EXPECT_EQ(icon.pixmap(side).toImage(), expected.pixmap(side).toImage())
          << which << " at " << side;
      EXPECT_EQ(icon.pixmap(QSize(side, side), 2.0).toImage(),
                expected.pixmap(QSize(side, side), 2.0).toImage())
          << which << " at " << side << " on a display of twice the density";
    }
  }
}
