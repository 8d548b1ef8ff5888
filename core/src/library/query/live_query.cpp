#include "tessarine/library/query/live_query.hpp"

#include <algorithm>
#include <utility>

#include "slot_order.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::query {

namespace {

// Below this many items per thread a search runs on the calling thread alone.
constexpr size_t kItemsPerSearchThread = 8192;
constexpr size_t kMaxSearchThreads = 8;

// Kept answers of earlier searches: enough for a word typed and taken back.
constexpr size_t kKeptAnswers = 8;
// A search that may give the start of its answer first looks for it in this many items of the
// list.
constexpr size_t kFirstLook = 16384;

// Whether whatever the new terms match was matched by the old ones, so that the new answer is
// the old one filtered: so it is when every old term lies within one of the new ones. A term
// matches where it occurs within an item's lower-cased texts or within the lower-cased title of
// one of its tags, and a text holding the longer term holds each part of it. Terms are compared
// lower-cased, as they are matched: a letter whose lower case depends on what follows it (a
// final sigma) makes the two differ, and the search starts again from the whole list.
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

LiveQuery::Terms LiveQuery::terms_for(const ItemIndex& index, std::vector<std::string> words) {
  Terms terms{std::move(words), {}};
  for (const std::string& word : terms.words) {
    std::vector<std::vector<Id>>& by_board = terms.tags.emplace_back();
    for (const auto& [board, id] : index.tags_containing(word)) {
      if (board >= by_board.size()) by_board.resize(board + 1);
      by_board[board].push_back(id);
    }
  }
  return terms;
}

bool LiveQuery::matches(const ItemIndex& index, ItemSlot slot, const Terms& terms) {
  for (size_t t = 0; t < terms.words.size(); ++t) {
    if (index.text_contains(slot, terms.words[t])) continue;
    const ItemFacts& f = index.facts(slot);
    const auto& by_board = terms.tags[t];
    if (f.board >= by_board.size() || by_board[f.board].empty()) return false;
    const std::vector<Id>& tagged = by_board[f.board];
    const bool by_tag = std::any_of(
        f.item->tagIds.begin(), f.item->tagIds.end(),
        [&](const Id& id) { return std::find(tagged.begin(), tagged.end(), id) != tagged.end(); });
    if (!by_tag) return false;
  }
  return true;
}

void LiveQuery::rebuild_base(ItemIndex& index) {
  base_.clear();
  for (ItemSlot s : index.ordered(filters_.sort))
    if (passes_filters(index, s)) base_.push_back(s);
}

template <typename Keep>
void LiveQuery::mend(const ItemIndex& index, std::vector<ItemSlot>& list,
                     std::span<const ItemSlot> changed, Keep keep) {
  mend_slots(index, filters_.sort, list, changed, touched_, keep);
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
                                        std::span<const ItemSlot> from) const {
  std::vector<char> keep(from.size(), 0);
  auto match_range = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) keep[i] = matches(index, from[i], terms_);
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

std::vector<ItemSlot> LiveQuery::search_first(const ItemIndex& index,
                                              std::span<const ItemSlot> from, size_t enough) {
  complete_ = true;
  rest_.clear();
  if (enough == SIZE_MAX || from.size() < first_answer_from_) return search(index, from);
  // The list's start on this thread alone: a term that most items hold fills the first rows
  // from a few hundred of them.
  std::vector<ItemSlot> out;
  const size_t look = std::min(from.size(), kFirstLook);
  size_t i = 0;
  for (; i < look && out.size() < enough; ++i)
    if (matches(index, from[i], terms_)) out.push_back(from[i]);
  if (out.size() >= enough) {
    complete_ = false;
    rest_.assign(from.begin() + static_cast<std::ptrdiff_t>(i), from.end());
    return out;
  }
  // Few items at the start hold it: the rest at once, on several threads.
  const std::vector<ItemSlot> more = search(index, from.subspan(i));
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

const std::vector<ItemSlot>& LiveQuery::update(ItemIndex& index, const ItemQuery& query,
                                               size_t enough) {
  const Filters filters{query.board, query.tag, query.untagged, query.color, query.sort};
  std::vector<std::string> terms;
  for (auto piece : text::split_white_space(query.search)) terms.push_back(text::lower(piece));

  std::optional<std::span<const ItemSlot>> changed;
  if (index_ == &index) changed = index.changed_since(generation_);
  const bool rebuilt = !changed || filters != filters_;
  const bool returned_base = terms_.words.empty();
  index_ = &index;
  const uint64_t last_generation = generation_;  // of result_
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

  if (rebuilt) earlier_.clear();
  if (terms.empty() && returned_base) {
    change_.in_place = base_in_place;
    if (!change_.in_place) change_.places.clear();
    return base_;
  }
  // A searched list may differ anywhere, except when nothing changed at all.
  change_.places.clear();
  if (terms == terms_.words && !complete_) {
    // The start of the answer was given last time: the rest of the same list follows, or after
    // a change the whole answer (the start given cannot be mended).
    index.prepare_search();
    terms_ = terms_for(index, std::move(terms));
    if (!rebuilt && changed->empty()) {
      const std::vector<ItemSlot> more = search(index, rest_);
      result_.insert(result_.end(), more.begin(), more.end());
    } else {
      result_ = search(index, base_);
    }
    complete_ = true;
    std::vector<ItemSlot>().swap(rest_);
    return result_;
  }
  if (terms == terms_.words) {
    change_.in_place = !rebuilt && changed->empty();
    if (rebuilt) {
      index.prepare_search();
      terms_ = terms_for(index, std::move(terms));
      result_ = search(index, base_);
    } else if (!changed->empty()) {
      terms_ = terms_for(index, std::move(terms));
      mend(index, result_, *changed,
           [&](ItemSlot s) { return passes_filters(index, s) && matches(index, s, terms_); });
    }
    return result_;
  }

  // Another search: the answer so far is kept for later, as of the generation it was made at.
  if (!rebuilt && complete_ && !terms_.words.empty()) {
    if (earlier_.size() == kKeptAnswers) earlier_.erase(earlier_.begin());
    earlier_.push_back({std::move(terms_.words), std::move(result_), last_generation});
  }
  result_.clear();
  complete_ = true;
  std::vector<ItemSlot>().swap(rest_);
  if (terms.empty()) {
    terms_ = {};
    return base_;
  }
  index.prepare_search();
  terms_ = terms_for(index, std::move(terms));
  result_ = answer(index, enough);
  return result_;
}

std::vector<ItemSlot> LiveQuery::answer(const ItemIndex& index, size_t enough) {
  for (auto it = earlier_.begin(); it != earlier_.end(); ++it) {
    if (it->terms != terms_.words) continue;
    Answer same = std::move(*it);
    earlier_.erase(it);
    if (catch_up(index, same)) return std::move(same.list);
    break;
  }
  while (true) {
    auto from = earlier_.end();
    for (auto it = earlier_.begin(); it != earlier_.end(); ++it) {
      if ((from == earlier_.end() || it->list.size() < from->list.size()) &&
          narrows(it->terms, terms_.words))
        from = it;
    }
    if (from == earlier_.end()) return search_first(index, base_, enough);
    if (catch_up(index, *from)) return search_first(index, from->list, enough);
    earlier_.erase(from);
  }
}

bool LiveQuery::catch_up(const ItemIndex& index, Answer& answer) {
  const auto changed = index.changed_since(answer.generation);
  if (!changed) return false;
  if (!changed->empty()) {
    const Terms terms = terms_for(index, answer.terms);
    mend(index, answer.list, *changed,
         [&](ItemSlot s) { return passes_filters(index, s) && matches(index, s, terms); });
  }
  answer.generation = index.generation();
  return true;
}

}  // namespace tessarine::query
