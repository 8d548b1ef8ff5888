/*
 * Helpers for drawing cards: they list the cards of a layout that have a canvas rect, turn canvas
 * rects into screen bounds, and decide which cards can be skipped. finite_rect and next_z keep
 * damaged or extreme values from spreading.
 */
#include "tessarine/board/canvas_rects.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarine::board {

std::vector<std::pair<Id, CanvasRect>> canvas_rects(const Library& library,
                                                    const JustifiedLayout* layout) {
  std::vector<std::pair<Id, CanvasRect>> rects;
  if (!layout) return rects;
  for (const Id& id : layout->ids) {
    const Item* item = library.item(id);
    if (item && item->canvas) rects.emplace_back(id, *item->canvas);
  }
  // Lowest first, so that cards drawn later lie on top; equal depths keep the layout's order.
  std::stable_sort(rects.begin(), rects.end(),
                   [](const auto& a, const auto& b) { return a.second.z < b.second.z; });
  return rects;
}

Bounds card_screen_rect(const View& view, const CanvasRect& rect) {
  return {(rect.x - view.x) * view.zoom, (rect.y - view.y) * view.zoom, rect.w * view.zoom,
          rect.h * view.zoom};
}

bool card_culled(const Bounds& s, float vw, float vh) {
  // Comparisons with NaN are false, so without this test such a card would count as visible.
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.width) ||
      !std::isfinite(s.height))
    return true;
  return s.y > vh + 40 || s.x > vw + 40 || s.x + s.width < -40 || s.y + s.height < -40;
}

float card_corner_radius(const Bounds& s) {
  // A shorter side of 100 gives 6; 30 gives 1.8, raised to 3.
  return std::clamp(std::min(s.width, s.height) * 0.06f, 3.0f, 10.0f);
}

CanvasRect finite_rect(CanvasRect r) {
  if (!std::isfinite(r.x)) r.x = 0;
  if (!std::isfinite(r.y)) r.y = 0;
  if (!std::isfinite(r.w)) r.w = 48;
  if (!std::isfinite(r.h)) r.h = 48;
  return r;
}

// Stays at the largest value, since signed overflow is undefined.
int64_t next_z(int64_t z) { return z == std::numeric_limits<int64_t>::max() ? z : z + 1; }

}  // namespace tessarine::board
