#pragma once
// The trash list's rows are all one height: which of them a scrolled band shows, and which row
// a point is in.

#include <cstddef>
#include <optional>
#include <utility>

namespace tessarine::home {

// The rows [first, last) that meet the band [top, bottom) of a list of `count` rows of `height`
// starting at `start`.
std::pair<size_t, size_t> visible_rows(size_t count, float start, float height, float top,
                                       float bottom);
std::optional<size_t> row_at(size_t count, float start, float height, float y);

}  // namespace tessarine::home
