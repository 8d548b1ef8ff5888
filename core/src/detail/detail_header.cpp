/*
 * Answers what the detail view's header and stage need to know: where the item sits in the list,
 * where a step leads, and which picture, note and page controls apply.
 */
#include "tessarine/detail/detail_header.hpp"

#include <algorithm>

#include "tessarine/detail/image_zoom.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::detail {

DetailPosition detail_position(std::span<const Id> ids, const Id& item) {
  const auto it = std::find(ids.begin(), ids.end(), item);
  if (it == ids.end()) return {false, 0, ids.size()};
  return {true, static_cast<size_t>(it - ids.begin()), ids.size()};
}

std::optional<size_t> step_target(const DetailPosition& position, int step) {
  if (!position.found) return std::nullopt;
  // Signed arithmetic lets a step back from index 0 become -1 and be refused. Steps do not wrap
  // around at either end.
  const int64_t target = static_cast<int64_t>(position.index) + step;
  if (target < 0 || static_cast<size_t>(target) >= position.count) return std::nullopt;
  return static_cast<size_t>(target);
}

std::optional<Size> item_picture_size(const Item& item) {
  // A zero width or height means the size is not known yet.
  if (!item.asset || item.asset->width == 0 || item.asset->height == 0) return std::nullopt;
  return Size{static_cast<float>(item.asset->width), static_cast<float>(item.asset->height)};
}

bool image_zoomable(ItemKind kind, std::optional<Size> picture, Size stage) {
  return kind == ItemKind::Image && picture && picture_size_known(*picture) && stage.width > 1 &&
         stage.height > 1;
}

bool note_opens_in_preview(std::string_view text) { return !text::trim(text).empty(); }

std::optional<uint32_t> all_pages_count(uint32_t pages) {
  // A document of one page, or of unknown length, gives no count.
  if (pages < 2) return std::nullopt;
  return pages;
}

}  // namespace tessarine::detail
