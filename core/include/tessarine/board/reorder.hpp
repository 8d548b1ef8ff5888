#pragma once
// Reordering a board by dropping cards on a card: each dragged item gets an order just before
// the target's, between it and its predecessor, or the board is numbered afresh when there is
// no room left between the two.

#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::board {

// The dragged items end up directly before `target`, in dragged order. Only items whose order
// changes are written; `updatedAt` stays. Stops at the first failure ("item not found" or a
// write error), keeping what was done.
Status reorder_before(Library& library, const Id& target, const std::vector<Id>& dragged);

}  // namespace tessarine::board
