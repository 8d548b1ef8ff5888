/*
 * The arithmetic of the pannable, zoomable canvas. A view holds the canvas point at the element's
 * top left corner and the zoom, so going to the screen subtracts the corner and multiplies, and
 * going back divides and adds. The functions that change a view pass it through usable_view before
 * and after, while the two point conversions use the zoom as given and need one that is not zero.
 */
#include "tessarine/board/canvas_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarine::board {

namespace {

float clamp_zoom(float zoom) { return std::min(std::max(zoom, kMinCanvasZoom), kMaxCanvasZoom); }

}  // namespace

View usable_view(View view) {
  if (!std::isfinite(view.x)) view.x = 0;
  if (!std::isfinite(view.y)) view.y = 0;
  // A NaN would slip through clamp_zoom, where its comparisons are all false; an infinite zoom is
  // clamped like any other.
  view.zoom = std::isnan(view.zoom) ? 1.0f : clamp_zoom(view.zoom);
  return view;
}

Point window_to_canvas(const View& view, Point origin, Point p) {
  return {(p.x - origin.x) / view.zoom + view.x, (p.y - origin.y) / view.zoom + view.y};
}

Point canvas_to_element(const View& view, Point c) {
  return {(c.x - view.x) * view.zoom, (c.y - view.y) * view.zoom};
}

Bounds canvas_viewport(const Bounds& measured, float content_width, float content_height) {
  if (measured.width > 1 && measured.height > 1) return measured;
  // Stands in until the element has been measured: 150 below the top and at least 200 high, so a
  // content height of 300 gives 200.
  return {0, 150, content_width, std::max(content_height - 150, 200.0f)};
}

View zoom_view(View view, const Bounds& bounds, std::optional<Point> anchor, float factor) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0) || !std::isfinite(factor)) return view;
  view = usable_view(view);
  const Point a = anchor.value_or(Point{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return view;
  const float old_zoom = view.zoom;
  const float new_zoom = clamp_zoom(old_zoom * factor);
  // Keeps the canvas point under the anchor in place. With the anchor 200 from the edge, going
  // from zoom 1 to 2 moves x by 200 - 100 = 100. Using the clamped zoom matters: at the limit both
  // terms cancel and the view stays still.
  view.x = view.x + (a.x - bounds.x) / old_zoom - (a.x - bounds.x) / new_zoom;
  view.y = view.y + (a.y - bounds.y) / old_zoom - (a.y - bounds.y) / new_zoom;
  view.zoom = new_zoom;
  return usable_view(view);
}

float wheel_zoom_factor(float dy) { return std::exp(dy * 0.006f); }

View pan_view(View view, float dx, float dy) {
  view = usable_view(view);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return view;
  view.x = view.x - dx / view.zoom;
  view.y = view.y - dy / view.zoom;
  return usable_view(view);
}

View fit_canvas(std::span<const CanvasRect> rects, float vw, float vh) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Inside out on purpose: if no card is taken in, these stay infinite and the default view is
  // returned.
  float min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
  // A card whose place is not a number, or lies so far out that no hand could have moved it
  // there (a damaged or hand-edited file), is left out: fitting it would push every other card
  // out of sight.
  auto placeable = [](float v) { return std::isfinite(v) && std::fabs(v) <= kFitLimit; };
  for (const CanvasRect& r : rects) {
    if (!placeable(r.x) || !placeable(r.y) || !placeable(r.x + r.w) || !placeable(r.y + r.h))
      continue;
    min_x = std::min(min_x, r.x);
    min_y = std::min(min_y, r.y);
    max_x = std::max(max_x, r.x + r.w);
    max_y = std::max(max_y, r.y + r.h);
  }
  if (!std::isfinite(min_x) || !std::isfinite(min_y) || !std::isfinite(max_x) ||
      !std::isfinite(max_y))
    return View{};
  const float bw = max_x - min_x;
  const float bh = max_y - min_y;
  // Only the width decides the zoom, with 32 pixels left free on each side and no enlarging beyond
  // 1. A view 864 wide over cards 1600 wide gives 800 / 1600 = 0.5.
  const float zoom = std::min(std::max((vw - 64) / std::max(bw, 1.0f), 0.1f), 1.0f);
  View view;
  view.zoom = std::isnan(zoom) ? 1.0f : zoom;
  view.x = min_x - (vw / view.zoom - bw) * 0.5f;
  if (view.zoom * bh <= vh - 64) {
    view.y = min_y - (vh / view.zoom - bh) * 0.5f;
  } else {
    // Too tall to fit at this zoom, so the view shows the top of the cards, 32 pixels below the
    // edge.
    view.y = min_y - 32 / view.zoom;
  }
  return usable_view(view);
}

}  // namespace tessarine::board
