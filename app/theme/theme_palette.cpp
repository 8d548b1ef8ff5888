/*
 * Turns one fixed table of RGB values per appearance into the colour set that views index by role,
 * so the position of each table entry must match its PaletteRole number.
 */
#include "theme/theme_palette.hpp"

#include "theme/kit_theme.hpp"

namespace tessarine::app {

namespace {
constexpr std::array<uint32_t, 15> kLight = {0xf4f4f6, 0xe9e9ec, 0xffffff, 0xf0f0f3, 0xdddde1,
                                             0xbdbdc6, 0x1c1c1f, 0x6b6b72, 0xa6a6ad, 0x0a7cf0,
                                             0x0a7cf0, 0xffffff, 0xd93a3a, 0xfafafb, 0xe8a800};
constexpr std::array<uint32_t, 15> kDark = {0x1e1e20, 0x161618, 0x2a2a2d, 0x323236, 0x37373b,
                                            0x48484e, 0xf2f2f4, 0xa1a1a8, 0x6b6b72, 0x1a8cff,
                                            0x1a8cff, 0xffffff, 0xff5f5f, 0x1a1a1c, 0xf7c948};
}  // namespace

Palette palette_for(ThemeMode mode) {
  const auto& rgb = mode == ThemeMode::Dark ? kDark : kLight;
  Palette p;
  for (size_t i = 0; i < rgb.size(); ++i) p.colors[i] = hsla_from_rgb(rgb[i]);
  // The tables carry no alpha. Entry 10 has the same RGB as Accent at 9 and becomes a see-through
  // wash here, a little stronger over dark surfaces.
  p.colors[static_cast<size_t>(PaletteRole::AccentTint)].a =
      mode == ThemeMode::Dark ? 0.18f : 0.12f;
  return p;
}

Palette palette() { return palette_for(kit_theme().mode); }

}  // namespace tessarine::app
