#include "tessarine/enrich/colour_backlog.hpp"

#include <algorithm>

#include "tessarine/enrich/enrich_book.hpp"

namespace tessarine::enrich {

bool ColourBacklog::wants(const std::unordered_set<std::string>& requested,
                          const query::ItemIndex& index, query::ItemSlot slot) const {
  // The index's uncoloured items are the pictures not deleted that have a file and no colours:
  // of those, the ones whose palette nobody asked for yet.
  if (!index.is_uncoloured(slot)) return false;
  auto name = thumb_name(*index.facts(slot).item);
  return name && !requested.count(*name);
}

void ColourBacklog::set_waiting(query::ItemSlot slot, bool waiting) {
  uint32_t& at = waiting_at_[slot];
  if (waiting == (at != kNowhere)) return;
  if (waiting) {
    at = static_cast<uint32_t>(waiting_.size());
    waiting_.push_back(slot);
    return;
  }
  const query::ItemSlot last = waiting_.back();
  waiting_[at] = last;
  waiting_at_[last] = at;
  waiting_.pop_back();
  at = kNowhere;
}

void ColourBacklog::follow(const std::unordered_set<std::string>& requested,
                           const query::ItemIndex& index) {
  std::optional<std::span<const query::ItemSlot>> changed;
  if (index_ == &index) changed = index.changed_since(generation_);
  index_ = &index;
  generation_ = index.generation();
  if (!changed) {
    waiting_.clear();
    waiting_at_.assign(index.slot_count(), kNowhere);
    for (query::ItemSlot slot : index.uncoloured())
      if (wants(requested, index, slot)) set_waiting(slot, true);
    asked_.clear();
    return;
  }
  waiting_at_.resize(index.slot_count(), kNowhere);
  for (query::ItemSlot slot : *changed) set_waiting(slot, wants(requested, index, slot));
  for (const Id& id : asked_) {
    auto slot = index.slot_of(id);
    if (slot && waiting(*slot)) set_waiting(*slot, wants(requested, index, *slot));
  }
  asked_.clear();
}

BacklogScan ColourBacklog::scan(const std::unordered_set<std::string>& requested,
                                const query::ItemIndex& index, std::span<const Id> shown) {
  follow(requested, index);
  BacklogScan scan;
  // A picture sharing its file's name with one asked for is still counted until a walk meets
  // it; each candidate is looked at again before it is picked.
  auto take = [&](query::ItemSlot slot) {
    if (!wants(requested, index, slot)) {
      set_waiting(slot, false);
      return;
    }
    const Id& id = index.facts(slot).item->id;
    if (std::find(scan.picks.begin(), scan.picks.end(), id) == scan.picks.end())
      scan.picks.push_back(id);
  };

  // The shown list from where the last walk stopped: every item before that place was picked
  // (and so asked for) or not waiting then. A list that changed there is walked from its start.
  if (shown_next_ > shown.size() || !shown_before_ || shown[shown_next_ - 1] != *shown_before_)
    shown_next_ = 0;
  for (; shown_next_ < shown.size() && scan.picks.size() < kPicks && !waiting_.empty();
       ++shown_next_) {
    auto slot = index.slot_of(shown[shown_next_]);
    if (slot && waiting(*slot)) take(*slot);
  }
  shown_before_.reset();
  if (shown_next_ > 0) shown_before_ = shown[shown_next_ - 1];

  // Then any waiting picture. Walking down, a slot moved into a place by a removal comes from
  // a place already walked.
  for (size_t i = waiting_.size(); i-- > 0 && scan.picks.size() < kPicks;) {
    if (i < waiting_.size()) take(waiting_[i]);
  }
  scan.count = waiting_.size();
  return scan;
}

}  // namespace tessarine::enrich
