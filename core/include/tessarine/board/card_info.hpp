#pragma once
// What the frame of an item card needs from the library and the selection: its tag colours and
// what a drag started on it carries.

#include <optional>
#include <string>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

inline constexpr size_t kMaxTagDots = 6;

// The colour texts of the item's tags, in the item's order, looked up on its board; tags the
// board does not have are left out; at most six.
std::vector<std::string> card_tag_colors(const Library& library, const Item& item);

// A drag from a selected card carries the whole selection in its order; from any other card,
// that card alone.
std::vector<Id> drag_ids(const std::vector<Id>& selection, const Id& item);

// The count a drag's label names when the card is selected with one or more others; none when
// the label is the item's title.
std::optional<size_t> drag_label_count(const std::vector<Id>& selection, const Id& item);

}  // namespace tessarine::board
