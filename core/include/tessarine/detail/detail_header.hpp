#pragma once
// What the header and the main area of an opened item derive from the item and the list it was
// opened from: its place in the list ("{i} of {n}" and whether previous and next lead anywhere),
// whether its picture can be zoomed, and how a note or a document first shows itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tessarine/base/geometry.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::detail {

// The item's place in the list the board view last laid out; without one, not found and 0.
struct DetailPosition {
  bool found = false;
  size_t index = 0;  // 0-based
  size_t count = 0;
  // {i} of "{i} of {n}"; the text is shown only when found.
  size_t number() const { return index + 1; }
  friend bool operator==(const DetailPosition&, const DetailPosition&) = default;
};

DetailPosition detail_position(std::span<const Id> ids, const Id& item);

// The index a step of -1 or +1 leads to: none beyond either end (no wrap-around) or when the
// item is not in the list. The previous and next buttons are enabled when it is some.
std::optional<size_t> step_target(const DetailPosition& position, int step);

// The picture's size in pixels from the item's asset, when both sides are known (not 0).
std::optional<Size> item_picture_size(const Item& item);

// The header's zoom controls are shown for an image of known size on a stage that has been laid
// out (both sides above 1).
bool image_zoomable(ItemKind kind, std::optional<Size> picture, Size stage);

// A note opens in its rendered preview when its text holds anything but white space, else in
// the editor with the caret in it.
bool note_opens_in_preview(std::string_view text);

// The document's open button names the page count from two pages on ({n} of its label); below,
// the label without a count.
std::optional<uint32_t> all_pages_count(uint32_t pages);

}  // namespace tessarine::detail
