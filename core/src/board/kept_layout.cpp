/*
 * Keeps the last laid-out list and does as little as new inputs allow. An equal key changes
 * nothing, a key that differs only in its revision is mended from the old rows, and anything else
 * is laid out afresh. A finished layout is never altered but replaced as a whole, so whoever still
 * shares the old one can go on reading it. The result tells whether the layout was replaced.
 */
#include "tessarine/board/kept_layout.hpp"

#include <algorithm>

namespace tessarine::board {

bool KeptLayout::sync(query::ItemIndex& index, const LayoutInputs& inputs) {
  LayoutKey key = layout_key(inputs);
  // A list that holds only the first rows of a search's answer is laid out whole next time.
  const bool complete = layout_ && layout_->complete;
  if (complete && key == key_) return false;
  LayoutKey same_but_revision = key;
  // Takes over the old revision, so that the comparison shows whether anything else differs.
  same_but_revision.revision = key_.revision;
  if (complete && same_but_revision == key_ && inputs.view.shows_items())
    return mend(index, live_.update(index, list_query(inputs)), inputs, std::move(key));

  // Starts empty, so the refresh has no cache to accept and always fills it.
  std::optional<JustifiedLayout> next;
  refresh_layout_cache(next, row_sizes_, index, live_, inputs);
  key_ = std::move(key);
  layout_ = std::make_shared<const JustifiedLayout>(std::move(*next));
  return true;
}

bool KeptLayout::mend(const query::ItemIndex& index, const std::vector<query::ItemSlot>& slots,
                      const LayoutInputs& inputs, LayoutKey key) {
  // Refers into layout_, which therefore may be replaced only at the very end, after the old rows
  // have been used.
  const JustifiedLayout& old = *layout_;
  // Describes the update that sync made just before this call; another update in between would
  // make the places wrong for these slots.
  const query::LiveQuery::ListChange& change = live_.last_change();
  JustifiedLayout next;
  size_t first = 0, tail = 0;  // the unchanged items at either end of the list
  if (change.in_place) {
    // Only the changed items can differ, each at its place.
    size_t lowest = slots.size(), highest = 0;
    for (size_t place : change.places) {
      const query::ItemFacts& facts = index.facts(slots[place]);
      if (facts.aspect == old.aspects[place] && facts.item->id == old.ids[place]) continue;
      lowest = std::min(lowest, place);
      highest = std::max(highest, place);
    }
    if (lowest == slots.size()) {
      // Nothing visible changed. The new key is kept all the same, so the next sync with it
      // returns at once.
      key_ = std::move(key);
      return false;
    }
    next.ids = old.ids;
    next.aspects = old.aspects;
    for (size_t place : change.places) {
      const query::ItemFacts& facts = index.facts(slots[place]);
      next.ids[place] = facts.item->id;
      next.aspects[place] = facts.aspect;
    }
    first = lowest;
    // With ten items and changes at 3 and 5, the first 3 and the last 4 are unchanged.
    tail = slots.size() - highest - 1;
  } else {
    next.ids.reserve(slots.size());
    next.aspects.reserve(slots.size());
    for (query::ItemSlot slot : slots) {
      const query::ItemFacts& facts = index.facts(slot);
      next.ids.push_back(facts.item->id);
      next.aspects.push_back(facts.aspect);
    }
    auto same = [&](size_t a, size_t b) {
      return next.ids[a] == old.ids[b] && next.aspects[a] == old.aspects[b];
    };
    const size_t shorter = std::min(next.ids.size(), old.ids.size());
    while (first < shorter && same(first, first)) ++first;
    // The bound keeps head and tail from sharing an item: going from two equal items to three, the
    // head takes both old ones and the tail gets none.
    while (tail < shorter - first && same(next.ids.size() - 1 - tail, old.ids.size() - 1 - tail))
      ++tail;
  }
  const float width = layout_width(inputs.content_width);
  next.rows = layout::relaid_rows(old.rows, old.ids.size(), next.aspects, first, tail, width,
                                  grid_row_height(inputs.grid_zoom), kGridGap);
  next.key = key;
  row_sizes_ = place_rows(next, width);
  key_ = std::move(key);
  layout_ = std::make_shared<const JustifiedLayout>(std::move(next));
  return true;
}

}  // namespace tessarine::board
