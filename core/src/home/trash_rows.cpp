/*
 * Does the arithmetic for a list of equally high rows: which rows a view touches, as a half-open
 * range, and which row lies at a given y.
 */
#include "tessarine/home/trash_rows.hpp"

#include <algorithm>
#include <cmath>

namespace tessarine::home {

std::pair<size_t, size_t> visible_rows(size_t count, float start, float height, float top,
                                       float bottom) {
  if (count == 0 || height <= 0 || bottom <= start || bottom <= top) return {0, 0};
  const float first = std::floor((top - start) / height);
  const size_t from = first < 0 ? 0 : static_cast<size_t>(first);
  // With start 50, height 40 and a view from 100 to 210, rows 1 to 3 are touched and the range is
  // {1, 4}.
  const size_t to = static_cast<size_t>(std::ceil((bottom - start) / height));
  if (from >= count) return {0, 0};
  return {from, std::min(count, to)};
}

std::optional<size_t> row_at(size_t count, float start, float height, float y) {
  // A negative quotient must not be cast to size_t, so a y above the list is refused first.
  if (height <= 0 || y < start) return std::nullopt;
  const size_t row = static_cast<size_t>(std::floor((y - start) / height));
  if (row >= count) return std::nullopt;
  return row;
}

}  // namespace tessarine::home
