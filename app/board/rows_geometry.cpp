#include "board/rows_geometry.hpp"

#include <algorithm>

namespace tessarine::app {

namespace {
const float kNoRows[] = {0};
}  // namespace

// A layout never placed (no tops at all) has no rows.
RowsGeometry::RowsGeometry(const board::JustifiedLayout& layout)
    : tops_(layout.row_tops.empty() ? std::span<const float>(kNoRows) : layout.row_tops) {}

size_t RowsGeometry::first_row_at(float y) const {
  // tops_[r + 1] is the bottom of row r.
  auto it = std::upper_bound(tops_.begin() + 1, tops_.end(), y);
  return size_t(it - (tops_.begin() + 1));
}

}  // namespace tessarine::app
