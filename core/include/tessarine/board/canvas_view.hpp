#pragma once
// The free canvas's view of one board (the canvas point at the viewport's top-left corner and
// the zoom), the conversions between window points and canvas units, zooming about an anchor,
// panning by the wheel and fitting the cards into the viewport.

#include <optional>
#include <span>

#include "tessarine/board/rounding.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

struct View {
  float x = 0;
  float y = 0;
  float zoom = 1;  // window points per canvas unit
  friend bool operator==(const View&, const View&) = default;
};

inline constexpr float kMinCanvasZoom = 0.1f;
inline constexpr float kMaxCanvasZoom = 4.0f;

// A stored view made safe to compute with: a corner that is not finite becomes 0 and the zoom
// is brought into 0.1 .. 4.0 (one that is not a number becomes 1). A preferences file may hold
// anything, and a zoom of 0 would turn every position into infinity.
View usable_view(View view);

// Window point -> canvas point, with `origin` the canvas element's top-left corner.
Point window_to_canvas(const View& view, Point origin, Point window_point);
// Canvas point -> point relative to the canvas element.
Point canvas_to_element(const View& view, Point canvas_point);

// The measured bounds of the canvas element when it has been painted (both sides above 1);
// before that, the part of the window below the header: (0, 150, content width,
// max(content height - 150, 200)).
Bounds canvas_viewport(const Bounds& measured, float content_width, float content_height);

// Zoom by `factor` (the result kept within 0.1 .. 4.0) about `anchor` (a window point; the
// centre of `bounds` when none), so that the canvas point under the anchor stays under it.
// A factor that is not a positive number changes nothing.
View zoom_view(View view, const Bounds& bounds, std::optional<Point> anchor, float factor);

// The zoom factor of a wheel turned with Ctrl held: e^(dy x 0.006), dy in window points.
float wheel_zoom_factor(float dy);
// A wheel turned without Ctrl pans: the view moves against the delta, in canvas units.
View pan_view(View view, float dx, float dy);

// The view that shows all rectangles: the width decides the zoom (0.1 .. 1.0, 32 of margin on
// each side), centred horizontally, centred vertically when the cards fit in height and
// otherwise with their top 32 below the top edge. A rectangle with an edge that is not finite or
// lies beyond kFitLimit is left out; with nothing left, (0, 0, 1).
inline constexpr float kFitLimit = 1e9f;
View fit_canvas(std::span<const CanvasRect> rects, float viewport_width, float viewport_height);

}  // namespace tessarine::board
