#pragma once
// Where the rows of the rows view lie: each row is its height + 10 tall, stacked from the top
// of the list, which has 32 of padding on its left, right and bottom.

#include <span>
#include <vector>

#include "tessarine/board/layout_cache.hpp"

namespace tessarine::app {

inline constexpr float kRowsPadding = 32;

class RowsGeometry {
 public:
  // Reads the row tops the layout keeps, which must outlive this.
  explicit RowsGeometry(const board::JustifiedLayout& layout);

  size_t row_count() const { return tops_.size() - 1; }
  // The top of row r within the list; row_top(row_count()) is the end of the last row.
  float row_top(size_t r) const { return tops_[r]; }
  // The height of the whole list, bottom padding included.
  float content_height() const { return tops_.back() + kRowsPadding; }
  // The first row whose bottom lies below `y` (row_count() when none).
  size_t first_row_at(float y) const;

 private:
  std::span<const float> tops_;
};

}  // namespace tessarine::app
