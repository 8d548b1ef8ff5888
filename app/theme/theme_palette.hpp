#pragma once
// The fifteen colours every view draws with, for the light and the dark appearance.

#include <array>

#include "theme/color.hpp"

namespace tessarine::app {

enum class ThemeMode { Light, Dark };

enum class PaletteRole {
  WindowBackground = 0,  // also the title bar
  SidePanel = 1,
  RaisedSurface = 2,
  SecondSurface = 3,
  Border = 4,
  StrongBorder = 5,
  Text = 6,
  SecondaryText = 7,
  FaintText = 8,
  Accent = 9,
  AccentTint = 10,
  TextOnAccent = 11,
  Danger = 12,
  PopoverSurface = 13,
  Highlight = 14,
};

// The colour a disabled control draws its label and icon in, in both appearances; Qt's palette
// gives its own controls' and menus' disabled texts the same.
inline constexpr PaletteRole kDisabledInk = PaletteRole::FaintText;

struct Palette {
  std::array<Hsla, 15> colors;
  const Hsla& operator[](PaletteRole role) const { return colors[static_cast<size_t>(role)]; }
  QColor q(PaletteRole role) const { return to_qcolor((*this)[role]); }
};

// The palette of a mode (converted from the fixed RGB values at each call).
Palette palette_for(ThemeMode mode);

// The palette of the mode the kit's theme is in now; views call it while they draw.
Palette palette();

}  // namespace tessarine::app
