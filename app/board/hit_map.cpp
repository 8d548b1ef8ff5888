/*
 * Keeps painted rectangles in paint order and searches them from the last painted for a point,
 * from the first for an id.
 */
#include "board/hit_map.hpp"

namespace tessarine::app {

std::optional<HitEntry> HitMap::at(const QPointF& point) const {
  // Left and top edges belong to an element, right and bottom edges do not.
  auto inside = [&](const QRectF& r) {
    // QRectF::contains would count all four edges; here, of two cards meeting at x 100, only the
    // right one is hit at 100.
    return point.x() >= r.left() && point.y() >= r.top() && point.x() < r.right() &&
           point.y() < r.bottom();
  };
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (inside(it->rect)) return *it;
  }
  return std::nullopt;
}

std::string HitMap::element_id(const HitEntry& entry) const {
  // Handles share one id, so rect_of finds the first one painted.
  if (entry.part == HitPart::ResizeHandle) return "canvas-resize";
  return prefix_ + entry.item.str();
}

std::optional<QRectF> HitMap::rect_of(std::string_view id) const {
  for (const HitEntry& entry : entries_) {
    if (element_id(entry) == id) return entry.rect;
  }
  return std::nullopt;
}

std::vector<std::string> HitMap::element_ids() const {
  std::vector<std::string> ids;
  ids.reserve(entries_.size());
  for (const HitEntry& entry : entries_) ids.push_back(element_id(entry));
  return ids;
}

}  // namespace tessarine::app
