#pragma once
// How large the picture stage decodes its picture, so that its memory stays bounded whatever the
// zoom: first at the size the fitted picture takes on the screen, and once more at full
// resolution only when the zoom draws the picture larger than that first decode holds. No other
// size is ever decoded, so a picture has at most these two decodes.

#include <cstdint>

#include "tessarine/base/geometry.hpp"
#include "tessarine/detail/image_zoom.hpp"

namespace tessarine::detail {

// The longer side, in device pixels, of the fitted picture on a stage of `stage` points shown at
// `device_ratio`: never above the picture's own longer side and never below 1 (1 also while the
// picture's size is unknown).
uint32_t fitted_decode_side(Size stage, Size picture, float device_ratio);

// Whether the picture drawn at this zoom takes more device pixels than the fitted decode holds
// (`fitted_side` on its longer side), and a picture of full resolution would show more.
bool needs_full_decode(const ImageZoom& zoom, Size stage, Size picture, float device_ratio,
                       uint32_t fitted_side);

}  // namespace tessarine::detail
