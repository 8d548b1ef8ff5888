#pragma once
// Colours as the views hold them: hue, saturation, lightness and alpha, each 0 to 1.

#include <QColor>
#include <cstdint>
#include <string_view>

namespace tessarine::app {

struct Hsla {
  float h = 0;
  float s = 0;
  float l = 0;
  float a = 1;
  bool operator==(const Hsla&) const = default;
};

// From a 24-bit RGB value (0xRRGGBB).
Hsla hsla_from_rgb(uint32_t rgb, float alpha = 1.0f);
QColor to_qcolor(const Hsla& color);
Hsla with_alpha(Hsla color, float alpha);

// A tag colour: "#" and six hex digits, read leniently as one 32-bit hex number after any
// leading "#" (the top byte of eight digits is ignored); grey (888888) when it does not parse.
Hsla parse_hex_color(std::string_view text);

}  // namespace tessarine::app
