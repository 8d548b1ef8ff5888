#pragma once
// The order of a query's result over the slots of an ItemIndex: the sort order's key, then the
// item id, so that items with equal keys come in id order. Shared by the index's kept orders
// and the lists kept from them.

#include <algorithm>
#include <span>
#include <vector>

#include "tessarine/library/query/item_index.hpp"

namespace tessarine::query {

struct SlotOrder {
  const ItemIndex& index;
  SortOrder sort;
  bool operator()(ItemSlot a, ItemSlot b) const;
};

// Sorts `slots` (of items the index holds) by SlotOrder; a long list on several threads.
void sort_slots(const ItemIndex& index, SortOrder sort, std::vector<ItemSlot>& slots);

inline constexpr size_t kMendByHalving = 16;

// Takes the `changed` slots out of `list` (sorted by SlotOrder) and puts those that pass `keep`
// back at their place. `scratch` is all zero between calls.
template <typename Keep>
void mend_slots(const ItemIndex& index, SortOrder sort, std::vector<ItemSlot>& list,
                std::span<const ItemSlot> changed, std::vector<char>& scratch, Keep keep) {
  if (changed.empty()) return;
  scratch.resize(index.slot_count(), 0);
  std::vector<ItemSlot> back;
  for (ItemSlot s : changed) {
    if (scratch[s]) continue;
    scratch[s] = 1;
    if (keep(s)) back.push_back(s);
  }
  std::erase_if(list, [&](ItemSlot s) { return scratch[s] != 0; });
  for (ItemSlot s : changed) scratch[s] = 0;
  const SlotOrder order{index, sort};
  std::sort(back.begin(), back.end(), order);
  // A few slots each find their place by halving: a merge would compare every slot of the
  // list, and each comparison reads two records.
  if (back.size() <= kMendByHalving) {
    for (ItemSlot s : back) list.insert(std::upper_bound(list.begin(), list.end(), s, order), s);
    return;
  }
  const auto middle = static_cast<std::ptrdiff_t>(list.size());
  list.insert(list.end(), back.begin(), back.end());
  std::inplace_merge(list.begin(), list.begin() + middle, list.end(), order);
}

}  // namespace tessarine::query
