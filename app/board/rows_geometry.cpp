#include "board/rows_geometry.hpp"

#include <algorithm>

#include "tessarine/board/layout_cache.hpp"

namespace tessarine::app {

RowsGeometry::RowsGeometry(std::span<const layout::LayoutRow> rows) {
  tops_.reserve(rows.size() + 1);
  float y = 0;
  tops_.push_back(y);
  for (const layout::LayoutRow& row : rows) {
    y += row.height + board::kGridGap;
    tops_.push_back(y);
  }
}

size_t RowsGeometry::first_row_at(float y) const {
  // tops_[r + 1] is the bottom of row r.
  auto it = std::upper_bound(tops_.begin() + 1, tops_.end(), y);
  return size_t(it - (tops_.begin() + 1));
}

}  // namespace tessarine::app
