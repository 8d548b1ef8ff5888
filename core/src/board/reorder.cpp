/*
 * Moves dragged items in front of a target by giving each a new fractional order, so that usually
 * one record is written per item. The board's other items are sorted in custom order, the target
 * is looked up among them, and the new order is chosen from its neighbours. Changes go to the
 * store first and then to the library in memory.
 */
#include "tessarine/board/reorder.hpp"

#include <cmath>
#include <utility>

#include "tessarine/library/query/query.hpp"
#include "tessarine/library/store/files.hpp"

namespace tessarine::board {

namespace {

// The board's items that are not in the trash, without `moving`, in custom order.
std::vector<const Item*> board_order(const Library& library, const Id& board, const Id& moving) {
  std::vector<const Item*> items;
  for (const auto& [id, cow] : library.items) {
    const Item& item = *cow;
    if (item.board == board && !item.in_trash() && item.id != moving) items.push_back(&item);
  }
  query::sort_items(items, query::SortOrder::Custom);
  return items;
}

Status store_order(Library& library, const Id& id, double order) {
  const Item* stored = library.item(id);
  if (!stored) return Error("item not found");
  if (stored->order == order) return {};
  Item changed = *stored;
  changed.order = order;
  // Saving comes before the map is touched, so a failed write leaves the item in memory as it was.
  if (Status s = store::save_item(library, changed); !s) return s;
  library.items.insert_or_assign(id, Cow<Item>(std::move(changed)));
  return {};
}

Status place_before(Library& library, const Id& target, const Id& moving) {
  const Item* item = library.item(moving);
  if (!item) return Error("item not found");
  const std::vector<const Item*> others = board_order(library, item->board, moving);
  const size_t n = others.size();
  size_t j = 0;
  while (j < n && others[j]->id != target) ++j;

  if (n == 0) return store_order(library, moving, 0);
  if (j == 0) return store_order(library, moving, others[0]->order - 1);
  // A target that is not among the others puts the item last.
  if (j == n) return store_order(library, moving, others[n - 1]->order + 1);
  const double before = others[j - 1]->order;
  const double after = others[j]->order;
  // Between orders 1 and 2 the item gets 1.5. Repeated halving would run out of precision, so a
  // gap below 1e-9 leads to renumbering.
  if (!(std::abs(after - before) < 1e-9)) return store_order(library, moving, (before + after) / 2);

  // Ids are copied because store_order replaces the map's items, which the pointers in `others`
  // refer to.
  std::vector<Id> ids;
  ids.reserve(n + 1);
  for (const Item* other : others) ids.push_back(other->id);
  ids.insert(ids.begin() + long(j), moving);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (Status s = store_order(library, ids[i], double(i)); !s) return s;
  }
  return {};
}

}  // namespace

Status reorder_before(Library& library, const Id& target, const std::vector<Id>& dragged) {
  // Each item lands directly before the target, so dragging A then B gives A, B, target. Moves
  // made before a failure stay.
  for (const Id& moving : dragged) {
    if (Status s = place_before(library, target, moving); !s) return s;
  }
  return {};
}

}  // namespace tessarine::board
