/*
 * Keeps the zoom and pan of a picture on a stage. Zoom 1 is the picture fitted inside the margins,
 * and pan is the offset of the picture's centre from the stage's centre. Wheel, pinch and
 * double-click all go through zoom_image_at, while scrolling and dragging change the pan directly;
 * each of these paths ends by clamping the pan. Dragging runs from pointer down through moves to
 * pointer up.
 */
#include "tessarine/detail/image_zoom.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::detail {

namespace {

constexpr float kStageMargin = 24;
constexpr float kMaxPointsPerPixel = 8;
constexpr float kPointsPerLine = 20;
// A fitted picture whose own pixel size is at most this much larger is doubled instead.
constexpr float kPixelSizeStep = 1.1f;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A state that no operation here makes (a zoom below 1 or not a number, a pan that is not
// finite) is taken as the fitted picture rather than spread into every later position.
void make_usable(ImageZoom& z) {
  if (!(z.zoom >= 1) || !std::isfinite(z.zoom)) z.zoom = 1;
  if (!finite(z.pan)) z.pan = {};
}

}  // namespace

bool picture_size_known(Size picture) {
  return picture.width > 0 && picture.height > 0 && std::isfinite(picture.width) &&
         std::isfinite(picture.height);
}

float image_fit(Size stage, Size picture) {
  // Each side loses a margin of 24, so an 848 by 648 stage offers 800 by 600, and a 1600 by 600
  // picture fits at 0.5. The floor of 1 keeps the scale positive on tiny stages.
  const float across = std::max(stage.width - 2 * kStageMargin, 1.0f) / picture.width;
  const float down = std::max(stage.height - 2 * kStageMargin, 1.0f) / picture.height;
  // std::min would return a NaN first argument but passes over a NaN second one, so only this side
  // is checked.
  if (std::isnan(across)) return down;
  return std::min(across, down);
}

float max_image_zoom(Size stage, Size picture) {
  // A fit of 0.5 allows a zoom of 16. The floor of 1 keeps the range in zoom_image_at valid.
  return std::max(1.0f, kMaxPointsPerPixel / image_fit(stage, picture));
}

void clamp_image_pan(ImageZoom& z, Size stage, Size picture) {
  make_usable(z);
  const float scale = image_fit(stage, picture) * z.zoom;
  // Half the overhang is the limit: 1000 wide on a stage of 800 may pan by 100 each way. A picture
  // that does not overhang gets 0 and stays centred.
  const float mx = std::max(0.0f, (picture.width * scale - stage.width) / 2);
  const float my = std::max(0.0f, (picture.height * scale - stage.height) / 2);
  if (std::isfinite(mx)) z.pan.x = std::clamp(z.pan.x, -mx, mx);
  if (std::isfinite(my)) z.pan.y = std::clamp(z.pan.y, -my, my);
}

bool zoom_image_at(ImageZoom& z, std::optional<Point> anchor, float factor, Size stage,
                   Size picture) {
  if (!picture_size_known(picture) || std::isnan(factor)) return false;
  make_usable(z);
  const float next = std::clamp(z.zoom * factor, 1.0f, max_image_zoom(stage, picture));
  // The ratio uses the clamped zoom, so zooming on at a limit does not shift the picture.
  const float ratio = next / z.zoom;
  const Point centre{stage.width / 2, stage.height / 2};
  const Point a = anchor && finite(*anchor) ? *anchor : centre;
  // Keeps the picture point under the anchor in place. With centre 400, pan 0, anchor 600 and
  // ratio 2, the pan becomes -200, and the point 200 right of the picture's centre lands at 400 -
  // 200 + 400 = 600. Clamping may still move it.
  z.pan.x += (a.x - (centre.x + z.pan.x)) * (1 - ratio);
  z.pan.y += (a.y - (centre.y + z.pan.y)) * (1 - ratio);
  z.zoom = next;
  clamp_image_pan(z, stage, picture);
  return true;
}

void reset_image_zoom(ImageZoom& z) {
  z.zoom = 1;
  z.pan = {};
}

bool image_double_click(ImageZoom& z, Point anchor, Size stage, Size picture) {
  if (!picture_size_known(picture)) return false;
  if (zoomed_in(z)) {
    reset_image_zoom(z);
    return true;
  }
  // The zoom at which one picture pixel covers one point: 2 for a fit of 0.5.
  const float pixel_size = 1 / image_fit(stage, picture);
  return zoom_image_at(z, anchor, pixel_size > kPixelSizeStep ? pixel_size : 2, stage, picture);
}

float wheel_points(float delta, bool in_lines) { return in_lines ? delta * kPointsPerLine : delta; }

// The exponential makes equal scrolls up and down cancel out, and 0 leaves the zoom unchanged.
float image_wheel_factor(float dy) { return std::exp(dy * 0.006f); }

bool image_scroll(ImageZoom& z, Point position, float dx, float dy, bool zoom_held, Size stage,
                  Size picture) {
  if (!picture_size_known(picture)) return false;
  if (zoom_held) return zoom_image_at(z, position, image_wheel_factor(dy), stage, picture);
  if (std::isfinite(dx)) z.pan.x += dx;
  if (std::isfinite(dy)) z.pan.y += dy;
  clamp_image_pan(z, stage, picture);
  return true;
}

bool image_pinch(ImageZoom& z, Point position, float magnification, Size stage, Size picture) {
  return zoom_image_at(z, position, 1 + magnification, stage, picture);
}

void image_pointer_down(ImageZoom& z, Point position) {
  if (!zoomed_in(z)) return;
  z.panning = true;
  z.drag_start = position;
  z.drag_start_pan = z.pan;
}

bool image_pointer_move(ImageZoom& z, Point position, bool left_held, Size stage, Size picture) {
  if (!z.panning || !picture_size_known(picture)) return false;
  // Ends a drag whose release was not reported.
  if (!left_held) {
    z.panning = false;
    return false;
  }
  // Measured from the drag's start rather than the last move, so clamping at an edge does not add
  // up and the picture returns with the pointer.
  z.pan = {z.drag_start_pan.x + (position.x - z.drag_start.x),
           z.drag_start_pan.y + (position.y - z.drag_start.y)};
  clamp_image_pan(z, stage, picture);
  return true;
}

void image_pointer_up(ImageZoom& z) { z.panning = false; }

Bounds placed_picture(const ImageZoom& z, Size stage, Size picture) {
  const float scale = image_fit(stage, picture) * z.zoom;
  const float w = picture.width * scale;
  const float h = picture.height * scale;
  return {stage.width / 2 + z.pan.x - w / 2, stage.height / 2 + z.pan.y - h / 2, w, h};
}

uint32_t zoom_percent(const ImageZoom& z, Size stage, Size picture) {
  const float percent = std::round(z.zoom * image_fit(stage, picture) * 100);
  if (!(percent > 0)) return 0;
  // As a float this limit is 2^32, so anything below it fits the cast.
  if (percent >= 4294967295.0f) return 4294967295u;
  return static_cast<uint32_t>(percent);
}

}  // namespace tessarine::detail
