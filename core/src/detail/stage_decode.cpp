#include "tessarine/detail/stage_decode.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::detail {

namespace {

float longer(Size s) { return std::max(s.width, s.height); }

uint32_t to_side(float side) {
  if (!(side >= 1)) return 1;
  if (side >= 4294967295.0f) return 4294967295u;
  return static_cast<uint32_t>(side);
}

float usable_ratio(float device_ratio) {
  return device_ratio > 0 && std::isfinite(device_ratio) ? device_ratio : 1.0f;
}

}  // namespace

uint32_t fitted_decode_side(Size stage, Size picture, float device_ratio) {
  if (!picture_size_known(picture)) return 1;
  const float drawn = longer(picture) * image_fit(stage, picture) * usable_ratio(device_ratio);
  // Rounded up (past the float error of the fit): a decode a pixel short would be stretched on
  // every fitted frame.
  return to_side(std::min(std::ceil(drawn - 0.01f), longer(picture)));
}

bool needs_full_decode(const ImageZoom& zoom, Size stage, Size picture, float device_ratio,
                       uint32_t fitted_side) {
  if (!picture_size_known(picture)) return false;
  if (static_cast<float>(fitted_side) >= longer(picture)) return false;
  const float drawn =
      longer(picture) * image_fit(stage, picture) * zoom.zoom * usable_ratio(device_ratio);
  // Half a pixel of slack: the fitted frame itself must not ask for more than its own decode.
  return drawn > static_cast<float>(fitted_side) + 0.5f;
}

}  // namespace tessarine::detail
