#pragma once
// The colour backlog: the pictures whose palette was never asked for, kept from one scan to the
// next instead of being looked for among every picture again. It follows the slots an ItemIndex
// logs as changed and the palettes asked for since the last scan, so that a scan costs what
// changed plus the picks it makes, not what the library holds. A walk over the shown list
// resumes where the last one stopped while that list still holds the same items before it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "tessarine/library/model/model.hpp"
#include "tessarine/library/query/item_index.hpp"

namespace tessarine::enrich {

// Items whose palette was never asked for: at most 24 picks (the shown items first) and the
// total count.
struct BacklogScan {
  std::vector<Id> picks;
  uint64_t count = 0;
};

class ColourBacklog {
 public:
  static constexpr size_t kPicks = 24;

  // The palette of `item` was asked for: it leaves the backlog at the next scan.
  void asked(const Id& item) { asked_.push_back(item); }

  // Brings the backlog up to date with `index` (synced by the caller) and the names in
  // `requested`, then picks up to kPicks items, those of `shown` first.
  BacklogScan scan(const std::unordered_set<std::string>& requested, const query::ItemIndex& index,
                   std::span<const Id> shown);

 private:
  bool wants(const std::unordered_set<std::string>& requested, const query::ItemIndex& index,
             query::ItemSlot slot) const;
  bool waiting(query::ItemSlot slot) const { return waiting_at_[slot] != kNowhere; }
  void set_waiting(query::ItemSlot slot, bool waiting);
  void follow(const std::unordered_set<std::string>& requested, const query::ItemIndex& index);

  static constexpr uint32_t kNowhere = UINT32_MAX;

  const query::ItemIndex* index_ = nullptr;
  uint64_t generation_ = 0;
  std::vector<query::ItemSlot> waiting_;  // in no order
  std::vector<uint32_t> waiting_at_;      // each slot's place in waiting_, or kNowhere
  std::vector<Id> asked_;                 // since the last scan
  // Where the last walk over the shown list stopped, and the item just before that place.
  size_t shown_next_ = 0;
  std::optional<Id> shown_before_;
};

}  // namespace tessarine::enrich
