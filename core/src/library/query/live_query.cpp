#include "tessarine/library/query/live_query.hpp"

#include <algorithm>
#include <utility>

#include "sort_keys.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::query {

namespace {

// Below this many items per thread a search runs on the calling thread alone.
constexpr size_t kItemsPerSearchThread = 8192;
constexpr size_t kMaxSearchThreads = 8;

// The order of the query's result: the sort order's key, then the id.
struct SlotOrder {
  const ItemIndex& index;
  SortOrder sort;
  bool operator()(ItemSlot a, ItemSlot b) const {
    const Item& x = *index.facts(a).item;
    const Item& y = *index.facts(b).item;
    if (sort == SortOrder::Title) {
      const int c = index.title_key(a).compare(index.title_key(b));
      if (c != 0) return c < 0;
    } else {
      const auto kx = sort_keys::numeric(x, sort);
      const auto ky = sort_keys::numeric(y, sort);
      if (kx != ky) return kx < ky;
    }
    return x.id < y.id;
  }
};

void sort_slots(const ItemIndex& index, SortOrder sort, std::vector<ItemSlot>& slots) {
  if (sort == SortOrder::Title) {
    std::sort(slots.begin(), slots.end(), SlotOrder{index, sort});
    return;
  }
  // The keys side by side, so that the sort does not chase every record.
  struct Keyed {
    std::pair<int64_t, uint64_t> key;
    Id id;
    ItemSlot slot;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(slots.size());
  for (ItemSlot s : slots) {
    const Item& item = *index.facts(s).item;
    keyed.push_back({sort_keys::numeric(item, sort), item.id, s});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : a.id < b.id;
  });
  for (size_t i = 0; i < slots.size(); ++i) slots[i] = keyed[i].slot;
}

// Every old term lies within one of the new ones: whatever matches the new terms matched the old.
bool narrows(const std::vector<std::string>& old_terms, const std::vector<std::string>& terms) {
  return std::all_of(old_terms.begin(), old_terms.end(), [&](const std::string& o) {
    return std::any_of(terms.begin(), terms.end(),
                       [&](const std::string& t) { return t.find(o) != std::string::npos; });
  });
}

}  // namespace

bool LiveQuery::passes_filters(const ItemIndex& index, ItemSlot slot) const {
  const ItemFacts& f = index.facts(slot);
  if (!f.item || !f.visible) return false;
  if (filters_.board && (!board_slot_ || f.board != *board_slot_)) return false;
  const std::vector<Id>& tags = f.item->tagIds;
  if (filters_.tag && std::find(tags.begin(), tags.end(), *filters_.tag) == tags.end())
    return false;
  if (filters_.untagged && !tags.empty()) return false;
  if (filters_.color && !(f.families & (1u << static_cast<int>(*filters_.color)))) return false;
  return true;
}

bool LiveQuery::matches_terms(const ItemIndex& index, ItemSlot slot) const {
  for (size_t t = 0; t < terms_.size(); ++t) {
    if (index.text_contains(slot, terms_[t])) continue;
    const auto& tagged = term_tags_[t];
    if (tagged.empty()) return false;
    const ItemFacts& f = index.facts(slot);
    const bool by_tag =
        std::any_of(f.item->tagIds.begin(), f.item->tagIds.end(), [&](const Id& id) {
          return std::find(tagged.begin(), tagged.end(), std::pair(f.board, id)) != tagged.end();
        });
    if (!by_tag) return false;
  }
  return true;
}

void LiveQuery::rebuild_base(ItemIndex& index) {
  base_.clear();
  for (ItemSlot s = 0; s < index.slot_count(); ++s)
    if (passes_filters(index, s)) base_.push_back(s);
  sort_slots(index, filters_.sort, base_);
}

template <typename Keep>
void LiveQuery::mend(const ItemIndex& index, std::vector<ItemSlot>& list,
                     std::span<const ItemSlot> changed, Keep keep) {
  if (changed.empty()) return;
  touched_.resize(index.slot_count(), 0);
  std::vector<ItemSlot> back;
  for (ItemSlot s : changed) {
    if (touched_[s]) continue;
    touched_[s] = 1;
    if (keep(s)) back.push_back(s);
  }
  std::erase_if(list, [&](ItemSlot s) { return touched_[s] != 0; });
  for (ItemSlot s : changed) touched_[s] = 0;
  const SlotOrder order{index, filters_.sort};
  std::sort(back.begin(), back.end(), order);
  const auto middle = static_cast<std::ptrdiff_t>(list.size());
  list.insert(list.end(), back.begin(), back.end());
  std::inplace_merge(list.begin(), list.begin() + middle, list.end(), order);
}

void LiveQuery::place_base() {
  base_at_.assign(index_->slot_count(), kNowhere);
  for (size_t i = 0; i < base_.size(); ++i) base_at_[base_[i]] = static_cast<uint32_t>(i);
}

bool LiveQuery::kept_in_place(const ItemIndex& index, std::span<const ItemSlot> changed) {
  base_at_.resize(index.slot_count(), kNowhere);
  // Membership first: an order is only asked of slots that still hold items.
  for (ItemSlot s : changed)
    if ((base_at_[s] != kNowhere) != passes_filters(index, s)) return false;
  // The list is in order when each pair of neighbours is, and only pairs with a changed slot
  // can have come out of order.
  const SlotOrder order{index, filters_.sort};
  std::vector<size_t>& places = change_.places;
  places.clear();
  for (ItemSlot s : changed) {
    const uint32_t at = base_at_[s];
    if (at == kNowhere) continue;
    if ((at > 0 && !order(base_[at - 1], s)) ||
        (at + 1 < base_.size() && !order(s, base_[at + 1]))) {
      places.clear();
      return false;
    }
    places.push_back(at);
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return true;
}

std::vector<ItemSlot> LiveQuery::search(const ItemIndex& index,
                                        const std::vector<ItemSlot>& from) const {
  std::vector<char> keep(from.size(), 0);
  auto match_range = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) keep[i] = matches_terms(index, from[i]);
  };
  const size_t parts = std::clamp<size_t>(
      std::min(usable_cpus(), from.size() / kItemsPerSearchThread), 1, kMaxSearchThreads);
  if (parts == 1) {
    match_range(0, from.size());
  } else {
    const size_t step = (from.size() + parts - 1) / parts;
    parallel_for(parts, [&](size_t p) {
      match_range(std::min(from.size(), p * step), std::min(from.size(), (p + 1) * step));
    });
  }
  std::vector<ItemSlot> out;
  for (size_t i = 0; i < from.size(); ++i)
    if (keep[i]) out.push_back(from[i]);
  return out;
}

const std::vector<ItemSlot>& LiveQuery::update(ItemIndex& index, const ItemQuery& query) {
  const Filters filters{query.board, query.tag, query.untagged, query.color, query.sort};
  std::vector<std::string> terms;
  for (auto piece : text::split_white_space(query.search)) terms.push_back(text::lower(piece));

  std::optional<std::span<const ItemSlot>> changed;
  if (index_ == &index) changed = index.changed_since(generation_);
  const bool rebuilt = !changed || filters != filters_;
  const bool returned_base = terms_.empty();
  index_ = &index;
  generation_ = index.generation();
  filters_ = filters;
  board_slot_ = filters_.board ? index.board_slot(*filters_.board) : std::nullopt;
  if (filters_.sort == SortOrder::Title) index.prepare_title_keys();

  change_.in_place = false;
  change_.places.clear();
  bool base_in_place = false;
  if (rebuilt) {
    rebuild_base(index);
    place_base();
  } else if (kept_in_place(index, *changed)) {
    base_in_place = true;
  } else {
    mend(index, base_, *changed, [&](ItemSlot s) { return passes_filters(index, s); });
    place_base();
  }

  if (terms.empty()) {
    change_.in_place = base_in_place && returned_base;
    if (!change_.in_place) change_.places.clear();
    terms_.clear();
    result_.clear();
    return base_;
  }
  change_.places.clear();
  index.prepare_search();
  const bool same_terms = terms == terms_;
  const bool narrower = !terms_.empty() && narrows(terms_, terms);
  terms_ = std::move(terms);
  term_tags_.clear();
  for (const std::string& term : terms_) term_tags_.push_back(index.tags_containing(term));

  if (!rebuilt && same_terms) {
    change_.in_place = changed->empty();
    mend(index, result_, *changed,
         [&](ItemSlot s) { return passes_filters(index, s) && matches_terms(index, s); });
  } else if (!rebuilt && narrower && changed->empty()) {
    result_ = search(index, result_);
  } else {
    result_ = search(index, base_);
  }
  return result_;
}

}  // namespace tessarine::query
