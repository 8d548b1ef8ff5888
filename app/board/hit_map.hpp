#pragma once
// The cards painted in the last frame of a view, with where they were painted: what a press
// hits, and how tests find an element ("card-{id}", "canvas-card-{id}", "canvas-resize").

#include <QRectF>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine::app {

enum class HitPart { Card, ResizeHandle };

struct HitEntry {
  Id item;
  HitPart part = HitPart::Card;
  QRectF rect;  // widget coordinates
};

class HitMap {
 public:
  // `card_prefix`: "card-" for the rows, "canvas-card-" for the canvas.
  explicit HitMap(std::string card_prefix) : prefix_(std::move(card_prefix)) {}

  void clear() { entries_.clear(); }
  void add(const Id& item, HitPart part, const QRectF& rect) {
    entries_.push_back({item, part, rect});
  }

  // The topmost entry at the point (painted last); a handle wins over its card.
  std::optional<HitEntry> at(const QPointF& point) const;

  std::string element_id(const HitEntry& entry) const;
  // The painted rectangle of an element id, in widget coordinates.
  std::optional<QRectF> rect_of(std::string_view element_id) const;
  std::vector<std::string> element_ids() const;
  const std::vector<HitEntry>& entries() const { return entries_; }

 private:
  std::string prefix_;
  std::vector<HitEntry> entries_;
};

}  // namespace tessarine::app
