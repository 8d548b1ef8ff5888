#pragma once
// The list a view shows, kept up to date: the items of an ItemQuery in its order, as slots of an
// ItemIndex. An update mends the list from the slots the index logged since the one before
// (they leave the list and, where they still match, come back at their place in the order), so
// an edit costs what it touched. The list without the search is kept too: a search filters it
// with no sort, and a search whose terms narrow the last ones filters the last result instead.
// The list equals query_items of the same library (equal keys in id order).

#include <cstdint>
#include <string>
#include <vector>

#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::query {

class LiveQuery {
 public:
  // The items of `query` over the index as last synced, in the query's order.
  const std::vector<ItemSlot>& update(ItemIndex& index, const ItemQuery& query);

  // What the last update did to the list it returned, when it returned the same query's list
  // as the update before: `in_place` when every changed slot kept its place in it (or stayed
  // out of it), with those places; otherwise the list may differ anywhere.
  struct ListChange {
    bool in_place = false;
    std::vector<size_t> places;  // of the changed slots in the list, each once
  };
  const ListChange& last_change() const { return change_; }

 private:
  struct Filters {
    std::optional<Id> board;
    std::optional<Id> tag;
    bool untagged = false;
    std::optional<ColorFamily> color;
    SortOrder sort = SortOrder::Custom;
    friend bool operator==(const Filters&, const Filters&) = default;
  };

  void rebuild_base(ItemIndex& index);
  bool passes_filters(const ItemIndex& index, ItemSlot slot) const;
  bool matches_terms(const ItemIndex& index, ItemSlot slot) const;
  // Takes the changed slots out of `list` and puts those that pass `keep` back in order.
  template <typename Keep>
  void mend(const ItemIndex& index, std::vector<ItemSlot>& list, std::span<const ItemSlot> changed,
            Keep keep);
  std::vector<ItemSlot> search(const ItemIndex& index, const std::vector<ItemSlot>& from) const;
  // When every changed slot keeps its place in base_ (or stays out of it), notes their places
  // in change_ and returns true; base_ is then already the mended list.
  bool kept_in_place(const ItemIndex& index, std::span<const ItemSlot> changed);
  void place_base();

  const ItemIndex* index_ = nullptr;
  uint64_t generation_ = 0;
  Filters filters_;
  std::optional<uint32_t> board_slot_;  // of filters_.board, when the index knows it
  std::vector<ItemSlot> base_;          // the filters' items, in order
  std::vector<uint32_t> base_at_;       // each slot's place in base_, or kNowhere
  std::vector<std::string> terms_;      // of result_
  // Per term, the tags (board slot, id) whose titles contain it.
  std::vector<std::vector<std::pair<uint32_t, Id>>> term_tags_;
  std::vector<ItemSlot> result_;  // base_ searched for terms_
  std::vector<char> touched_;     // scratch of mend, all 0 between calls
  ListChange change_;

  static constexpr uint32_t kNowhere = UINT32_MAX;
};

}  // namespace tessarine::query
