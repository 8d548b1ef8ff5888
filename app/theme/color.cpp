/*
 * Converts colours between packed RGB, the views' HSLA and Qt's QColor, and reads tag colours from
 * text, with grey as the fallback.
 */
#include "theme/color.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::app {

Hsla hsla_from_rgb(uint32_t rgb, float alpha) {
  float r = static_cast<float>((rgb >> 16) & 0xff) / 255.0f;
  float g = static_cast<float>((rgb >> 8) & 0xff) / 255.0f;
  float b = static_cast<float>(rgb & 0xff) / 255.0f;
  float max = std::max({r, g, b});
  float min = std::min({r, g, b});
  float l = (max + min) / 2;
  float h = 0;
  float s = 0;
  // Equal channels are a grey: hue and saturation stay 0, and the divisions by d are avoided.
  if (max != min) {
    float d = max - min;
    s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
    if (max == r) {
      // Adding 6 keeps the hue from going negative: 0xff0080 gives about -0.5 + 6 = 5.5, and a
      // sixth of that is 0.92.
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (max == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
  }
  return {h, s, l, alpha};
}

QColor to_qcolor(const Hsla& c) {
  return QColor::fromHslF(std::clamp(c.h, 0.0f, 1.0f), std::clamp(c.s, 0.0f, 1.0f),
                          std::clamp(c.l, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

Hsla with_alpha(Hsla color, float alpha) {
  color.a = alpha;
  return color;
}

Hsla parse_hex_color(std::string_view text) {
  const Hsla grey = hsla_from_rgb(0x888888);
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return grey;
  uint64_t value = 0;
  for (char c : text) {
    int digit = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
    if (digit < 0) return grey;
    value = value * 16 + static_cast<uint64_t>(digit);
    // Checked after each digit, so value cannot overflow 64 bits however long the text is. Extra
    // leading zeros are accepted.
    if (value > 0xffffffffull) return grey;
  }
  // Drops the top byte without using it as alpha: "#80ff0000" gives opaque red.
  return hsla_from_rgb(static_cast<uint32_t>(value & 0xffffff));
}

}  // namespace tessarine::app
