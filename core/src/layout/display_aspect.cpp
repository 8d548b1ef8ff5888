/*
 * Chooses a width-to-height ratio for an item by its kind. Images and documents use the pixel size
 * of their asset when it is known, and bookmarks and notes get fixed ratios.
 */
#include "tessarine/layout/display_aspect.hpp"

#include <string_view>

namespace tessarine::layout {

namespace {

// Unicode scalar values of UTF-8 text: every byte that does not continue a sequence.
size_t scalar_count(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::optional<float> asset_ratio(const Item& item) {
  // A zero side counts as unknown, which avoids a division by zero and selects the caller's
  // fallback.
  if (!item.asset || item.asset->width == 0 || item.asset->height == 0) return std::nullopt;
  return static_cast<float>(item.asset->width) / static_cast<float>(item.asset->height);
}

}  // namespace

float display_aspect(const Item& item) {
  switch (item.kind) {
    case ItemKind::Image:
      return asset_ratio(item).value_or(1.0f);
    case ItemKind::Document:
      return asset_ratio(item).value_or(0.707f);
    case ItemKind::Bookmark:
      return item.asset ? 1.25f : 1.6f;
    case ItemKind::Note:
      // Title and text count together: 119 scalars give 1.2, 120 give 0.85.
      return scalar_count(item.title) + scalar_count(item.text) < 120 ? 1.2f : 0.85f;
  }
  return 1.0f;
}

}  // namespace tessarine::layout
