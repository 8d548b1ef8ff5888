/*
 * Turns clicks and marquee drags on a grid into a list of selected ids. Clicks edit the caller's
 * selection and its anchor, the item from which a later shift-click extends. A marquee instead
 * builds a new list from its base selection and the rectangles it touches.
 */
#include "tessarine/board/selection.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tessarine::board {

namespace {

std::optional<size_t> position_of(const std::vector<Id>& ids, const Id& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return std::nullopt;
  return size_t(it - ids.begin());
}

}  // namespace

GridClickResult grid_card_click(std::vector<Id>& selection, std::optional<Id>& anchor,
                                const std::vector<Id>* layout_ids, const Id& item, int click_count,
                                PointerModifiers mods) {
  if (click_count >= 2) {
    selection.assign(1, item);
    anchor = item;
    return GridClickResult::Open;
  }
  if (mods.command) {
    if (std::find(selection.begin(), selection.end(), item) != selection.end()) {
      std::erase(selection, item);
    } else {
      selection.push_back(item);
    }
    anchor = item;
    return GridClickResult::Selected;
  }
  // The anchor stays put, so further shift-clicks span from the same item. With ids A B C D and
  // anchor D, clicking B gives positions 1 to 3, hence B C D. If either id is not in the layout,
  // this counts as a plain click.
  if (mods.shift && anchor && layout_ids) {
    auto from = position_of(*layout_ids, *anchor);
    auto to = position_of(*layout_ids, item);
    if (from && to) {
      auto [lo, hi] = std::minmax(*from, *to);
      selection.assign(layout_ids->begin() + long(lo), layout_ids->begin() + long(hi) + 1);
      return GridClickResult::Selected;
    }
  }
  selection.assign(1, item);
  anchor = item;
  return GridClickResult::Selected;
}

bool marquee_moved_enough(const Marquee& m) {
  // Movement must exceed 3 on one axis; exactly 3 is still a click.
  return std::abs(m.start.x - m.current.x) > 3 || std::abs(m.start.y - m.current.y) > 3;
}

std::vector<Id> marquee_selection(const Marquee& m,
                                  const std::vector<std::pair<Id, Bounds>>& screen_rects) {
  std::vector<Id> selection = m.base;
  // The set keeps an item already in the base from being added twice, while the vector keeps the
  // order.
  std::unordered_set<Id, IdHash> present(selection.begin(), selection.end());
  const Bounds band = span_of(m.start, m.current);
  for (const auto& [id, rect] : screen_rects) {
    if (rect.overlaps(band) && present.insert(id).second) selection.push_back(id);
  }
  return selection;
}

bool point_on_item(Point p, const std::vector<std::pair<Id, Bounds>>& screen_rects) {
  return std::any_of(screen_rects.begin(), screen_rects.end(),
                     [&](const auto& entry) { return entry.second.contains(p); });
}

}  // namespace tessarine::board
