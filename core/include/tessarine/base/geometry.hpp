#pragma once
// Points and rectangles in logical pixels (or canvas units where a view says so), as 32-bit
// floats: window positions, measured bounds of views, display areas.

#include <algorithm>
#include <cmath>

namespace tessarine {

struct Point {
  float x = 0;
  float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle given by its top-left corner and its size.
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

}  // namespace tessarine
