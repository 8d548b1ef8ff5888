#pragma once
// The list a view shows, kept up to date: the items of an ItemQuery in its order, as slots of an
// ItemIndex. An update mends the list from the slots the index logged since the one before
// (they leave the list and, where they still match, come back at their place in the order), so
// an edit costs what it touched. The list without the search is kept too: a search filters it
// with no sort. The answers to the last few searches are kept while nothing changes, so that
// taking a letter back is answered at once, and a search whose terms narrow one of them filters
// that answer instead.
// The list equals query_items of the same library (equal keys in id order).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::query {

class LiveQuery {
 public:
  // Searches of lists at least `first_answer_from` long may give the start of their answer
  // first (see update).
  static constexpr size_t kLongList = 32768;
  explicit LiveQuery(size_t first_answer_from = kLongList)
      : first_answer_from_(first_answer_from) {}

  // The items of `query` over the index as last synced, in the query's order. A search that
  // would look at a long list item by item may stop once it has found `enough` near the list's
  // start: the list is then the start of the answer, complete() is false, and the next update
  // of the same query finishes it (or, after a change, makes it whole again).
  const std::vector<ItemSlot>& update(ItemIndex& index, const ItemQuery& query,
                                      size_t enough = SIZE_MAX);
  // Whether the last update gave the whole answer.
  bool complete() const { return complete_; }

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

  // Search terms with, per term and board slot, the ids of the board's tags whose titles
  // contain the term.
  struct Terms {
    std::vector<std::string> words;
    std::vector<std::vector<std::vector<Id>>> tags;
  };
  // A search's answer: base_ filtered by its terms, as of an index generation.
  struct Answer {
    std::vector<std::string> terms;
    std::vector<ItemSlot> list;
    uint64_t generation = 0;
  };

  void rebuild_base(ItemIndex& index);
  // When every changed slot keeps its place in base_ (or stays out of it), notes their places
  // in change_ and returns true; base_ is then already the mended list.
  bool kept_in_place(const ItemIndex& index, std::span<const ItemSlot> changed);
  void place_base();
  bool passes_filters(const ItemIndex& index, ItemSlot slot) const;
  static Terms terms_for(const ItemIndex& index, std::vector<std::string> words);
  static bool matches(const ItemIndex& index, ItemSlot slot, const Terms& terms);
  // Takes the changed slots out of `list` and puts those that pass `keep` back in order.
  template <typename Keep>
  void mend(const ItemIndex& index, std::vector<ItemSlot>& list, std::span<const ItemSlot> changed,
            Keep keep);
  // Brings an answer up to the index's generation; false when the index's log no longer
  // reaches back to it.
  bool catch_up(const ItemIndex& index, Answer& answer);
  std::vector<ItemSlot> search(const ItemIndex& index, std::span<const ItemSlot> from) const;
  // search, or only its start (up to `enough` found) when `from` is long and the start holds
  // that many; what is left to search is kept in rest_.
  std::vector<ItemSlot> search_first(const ItemIndex& index, std::span<const ItemSlot> from,
                                     size_t enough);
  // The answer to terms_ from the earlier answers: its own, or the smallest one it narrows
  // searched again, or base_ searched.
  std::vector<ItemSlot> answer(const ItemIndex& index, size_t enough);

  size_t first_answer_from_;
  const ItemIndex* index_ = nullptr;
  uint64_t generation_ = 0;
  Filters filters_;
  std::optional<uint32_t> board_slot_;  // of filters_.board, when the index knows it
  std::vector<ItemSlot> base_;          // the filters' items, in order
  std::vector<uint32_t> base_at_;       // each slot's place in base_, or kNowhere
  Terms terms_;                         // of result_
  std::vector<ItemSlot> result_;        // base_ searched for terms_, as of generation_
  bool complete_ = true;                // result_ is the whole answer
  std::vector<ItemSlot> rest_;          // while it is not: the part of the list not searched yet
  // Earlier searches of base_ under the same filters, oldest first; each is mended when it is
  // used again.
  std::vector<Answer> earlier_;
  ListChange change_;
  static constexpr uint32_t kNowhere = UINT32_MAX;
  std::vector<char> touched_;  // scratch of mend, all 0 between calls
};

}  // namespace tessarine::query
