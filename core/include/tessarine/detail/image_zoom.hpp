#pragma once
// Zoom and pan of the picture in an opened image item. The picture starts fitted to its stage
// with a margin, zooms in up to eight points per picture pixel about the pointer or the stage's
// centre, and moves by dragging or scrolling while it is larger than the stage, never beyond its
// own edges. Every operation here is pure arithmetic on `ImageZoom`; the stage widget feeds it
// its events and paints the picture at `placed_picture`.
//
// `stage` is the stage's size in points and `picture` the picture's size in pixels. While the
// picture's size is unknown (a side not above 0) nothing zooms or pans.

#include <cstdint>
#include <optional>

#include "tessarine/base/geometry.hpp"

namespace tessarine::detail {

struct ImageZoom {
  Point pan;       // offset of the picture's centre from the stage's centre, in points
  float zoom = 1;  // relative to the fitted picture, never below 1
  bool panning = false;
  Point drag_start;      // the pointer where the drag began
  Point drag_start_pan;  // `pan` when the drag began
  friend bool operator==(const ImageZoom&, const ImageZoom&) = default;
};

inline constexpr float kZoomInStep = 1.5f;
inline constexpr float kZoomOutStep = 0.6666667f;  // the float nearest to 1 / 1.5
// Above this the picture counts as zoomed in: it can be dragged and zoomed out.
inline constexpr float kZoomedIn = 1.001f;

bool picture_size_known(Size picture);

// Points per picture pixel at which the whole picture fits the stage with at least 24 points of
// margin on each side in the tighter direction.
float image_fit(Size stage, Size picture);
// The zoom at which one picture pixel takes eight points, and 1 when the fitted picture is
// already larger than that.
float max_image_zoom(Size stage, Size picture);

inline bool zoomed_in(const ImageZoom& z) { return z.zoom > kZoomedIn; }

// Keeps the picture's edges from moving inside the stage; a picture narrower (lower) than the
// stage stays centred in that direction.
void clamp_image_pan(ImageZoom& z, Size stage, Size picture);

// Zoom by `factor` (the result kept between 1 and the maximum zoom) about `anchor`, a point
// relative to the stage's top-left corner (its centre when none), so that the picture point
// under the anchor stays there unless the pan has to be clamped. Returns whether the stage
// should be repainted: false when the picture's size is unknown or the factor is not a number.
bool zoom_image_at(ImageZoom& z, std::optional<Point> anchor, float factor, Size stage,
                   Size picture);

// Back to the fitted picture.
void reset_image_zoom(ImageZoom& z);

// A zoomed-in picture goes back to fit; a fitted one zooms about `anchor` to its own pixel size,
// or doubles when that is not more than 1.1 times the fitted size.
bool image_double_click(ImageZoom& z, Point anchor, Size stage, Size picture);

// A wheel delta in points: a delta given in lines counts 20 points per line.
float wheel_points(float delta, bool in_lines);
// The zoom factor of a wheel turned with Ctrl held, dy in points: e^(dy x 0.006).
float image_wheel_factor(float dy);
// With Ctrl held the wheel zooms about `position` (the horizontal delta is ignored), otherwise
// it moves the picture by the deltas. Deltas in points.
bool image_scroll(ImageZoom& z, Point position, float dx, float dy, bool zoom_held, Size stage,
                  Size picture);
// A pinch zooms by 1 + its magnification about `position`.
bool image_pinch(ImageZoom& z, Point position, float magnification, Size stage, Size picture);

// A left press starts a drag only while the picture is zoomed in.
void image_pointer_down(ImageZoom& z, Point position);
// While dragging with the left button held, the picture follows the pointer; a move without it
// (the button was released outside the stage) ends the drag.
bool image_pointer_move(ImageZoom& z, Point position, bool left_held, Size stage, Size picture);
void image_pointer_up(ImageZoom& z);

// Where the picture is drawn, relative to the stage's top-left corner.
Bounds placed_picture(const ImageZoom& z, Size stage, Size picture);

// The percentage the fit button shows: zoom x fit x 100, rounded half away from zero, within
// 0 .. 4294967295.
uint32_t zoom_percent(const ImageZoom& z, Size stage, Size picture);

}  // namespace tessarine::detail
