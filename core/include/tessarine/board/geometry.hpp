#pragma once
// Points and rectangles of the board views, in window points or canvas units as each use says.

#include <algorithm>
#include <cmath>

namespace tessarine {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle given by its top-left corner and its size; also the measured bounds of a view
// in window coordinates (all zero before the view was first painted).
struct Bounds {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;

  Point origin() const { return {x, y}; }
  // Left and top edges inside, right and bottom edges outside.
  bool contains(Point p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  // A shared area of positive size: rectangles that only touch do not overlap.
  bool overlaps(const Bounds& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
};

// The rectangle spanned by two corners in any order.
inline Bounds span_of(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Rounded half away from zero, as every stored coordinate is.
inline float round_half_away(float v) { return std::round(v); }

}  // namespace tessarine
