#pragma once
// The justified-rows layout: items known only by their aspect ratios (width / height) are packed
// into rows of equal height that fill a given width, like words of a justified paragraph. Pure
// computation in 32-bit floats; the board grid, canvas placement and sheets each pass their own
// width, target height and gap.

#include <cstdint>
#include <span>
#include <vector>

namespace tessarine::layout {

// One placed item of a row: its index into the aspect list, its left edge from the row's left
// edge, and its width.
struct LayoutItem {
  uint64_t index = 0;
  float x = 0;
  float width = 0;
  friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

struct LayoutRow {
  std::vector<LayoutItem> items;  // left to right
  float height = 0;               // always a whole number
  friend bool operator==(const LayoutRow&, const LayoutRow&) = default;
};

// Aspects are clamped to this range wherever the layout uses them.
inline constexpr float kMinLayoutAspect = 0.25f;
inline constexpr float kMaxLayoutAspect = 4.0f;

float clamp_layout_aspect(float aspect);

// The whole layout, rows top to bottom. Every full row is scaled (never up, at most down to half
// the target height) to fill `available_width`; the last row keeps the target height.
std::vector<LayoutRow> justified_rows(std::span<const float> aspects, float available_width,
                                      float target_height, float gap);

// The rows of `aspects` from `old_rows`, laid by justified_rows (with the same width, height and
// gap) over a list of `old_count` items that had the same first `first` and last `tail` aspects:
// equal to justified_rows(aspects, ...), but only the rows from the one holding the first change
// to the first that starts, past the last change, where an old row started are laid anew.
std::vector<LayoutRow> relaid_rows(std::span<const LayoutRow> old_rows, size_t old_count,
                                   std::span<const float> aspects, size_t first, size_t tail,
                                   float available_width, float target_height, float gap);

// Places aspects[first..=last] at `height`; with `justify` the last item ends exactly at
// `available_width` (at least 1 wide). An empty range (first > last) gives a row without items.
LayoutRow layout_row(std::span<const float> aspects, uint64_t first, uint64_t last, bool justify,
                     float height, float gap, float available_width);

}  // namespace tessarine::layout
