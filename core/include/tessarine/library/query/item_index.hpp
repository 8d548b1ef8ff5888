#pragma once
// What the views derive from each item and board, kept from one change to the next: an item's
// visibility, colour families, display aspect and sort keys, its lower-cased search text and
// title, and the counts the window shows (the colour families of the visible items, the tags of
// a board's items not deleted, the entries of the trash).
//
// A sync looks only at what changed since the one before: the shards of the library's maps it
// no longer shares with the copy it took then, and in them the records that are not the very
// ones it saw. So a sync costs what the change touched, not what the library holds, and no
// caller has to say which records it changed. The copy also keeps every record the index points
// to alive until the next sync.
//
// The slots changed by each sync are logged, so that lists kept from them (a LiveQuery) follow
// without looking at every item; a list too far behind the log starts over.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tessarine/base/flat_table.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::query {

using ItemSlot = uint32_t;

// One item's derived values as of the last sync.
struct ItemFacts {
  const Item* item = nullptr;  // none: a free slot
  Id id{};                     // the item's, kept beside the facts so lists read no record
  uint32_t board = 0;          // the slot of the item's board (which may not exist)
  bool visible = false;        // item_visible
  bool in_trash = false;       // item_in_trash
  uint16_t families = 0;       // bit f: ColorFamily f is among color_families
  float aspect = 1;            // display_aspect
};

class ItemIndex {
 public:
  // Brings the index up to date with `library` (the first sync reads every record).
  void sync(const Library& library);

  // Raised by every sync that changed something.
  uint64_t generation() const { return generation_; }
  // The slots changed by the syncs after `generation` (a slot may repeat), or none when the log
  // no longer reaches back that far: whoever keeps a list from it starts over.
  std::optional<std::span<const ItemSlot>> changed_since(uint64_t generation) const;

  size_t slot_count() const { return facts_.size(); }
  size_t item_count() const { return slot_of_.entries.size(); }
  const ItemFacts& facts(ItemSlot slot) const { return facts_[slot]; }
  std::optional<ItemSlot> slot_of(const Id& id) const;
  // The slot of a board id met so far (boards and the boards items name).
  std::optional<uint32_t> board_slot(const Id& board) const;

  // ---- search and sort keys, made for every item on first need, then with each change ----
  // Makes the search texts of every item that has none yet, on several threads when there are
  // many.
  void prepare_search();
  // Whether `term` (lower-cased, no white space) occurs in the item's title, text, brief or url,
  // lower-cased. Only after prepare_search.
  bool text_contains(ItemSlot slot, std::string_view term) const;
  // The tags, as (board slot, tag id), whose lower-cased title contains `term` (of each id on a
  // board only its first tag, as in the search text).
  std::vector<std::pair<uint32_t, Id>> tags_containing(std::string_view term) const;
  // The lower-cased display title of every item, made on first need.
  void prepare_title_keys();
  const std::string& title_key(ItemSlot slot) const { return title_keys_[slot]; }

  // ---- orders ----
  // The slot of every item in `sort`'s order (its key, then the id), kept from one use to the
  // next and mended from the slots changed since: a list in that order is this one filtered,
  // not sorted again. The first use of an order sorts every item.
  const std::vector<ItemSlot>& ordered(SortOrder sort);

  // ---- counts ----
  // color_family_counts over the visible items of one board or of all.
  std::vector<std::pair<ColorFamily, size_t>> colour_counts(const std::optional<Id>& board) const;
  // For each tag id, how many items of the board that are not deleted carry it.
  const std::unordered_map<Id, size_t, IdHash>& tag_counts(const Id& board) const;
  // The boards in the trash and the items of the item trash.
  size_t trash_count() const { return trashed_boards_ + totals_.trashed_items; }
  // The items not deleted whose asset has a file and no colours yet, in no order: the only ones
  // whose palette can still be asked for.
  std::span<const ItemSlot> uncoloured() const { return uncoloured_; }
  bool is_uncoloured(ItemSlot slot) const { return uncoloured_at_[slot] != kNowhere; }

  // ---- the boards home ----
  // A board's items not deleted, and the item its card shows (home::board_card_facts's rule), a
  // record valid until the next sync, or none. A preview that left its place is found again
  // with one walk over the items, at the next ask.
  struct BoardCard {
    size_t live_items = 0;
    const Item* preview = nullptr;
  };
  BoardCard board_card(const Id& board);

 private:
  static constexpr uint32_t kNowhere = UINT32_MAX;
  using Counts = std::array<size_t, kColorFamilyCount>;
  struct BoardFacts {
    bool exists = false;
    bool deleted = false;
    // The first tag of each id, its title lower-cased.
    std::vector<std::pair<Id, std::string>> tags;
    Counts colours{};
    std::unordered_map<Id, size_t, IdHash> tag_counts;
    size_t live_items = 0;
    // The preview candidates, both in the manual order's lead: any item with an asset, and a
    // picture with an asset. Stale once one of them changed or left.
    ItemSlot first_any = kNowhere;
    ItemSlot first_image = kNowhere;
    bool preview_stale = false;
  };
  enum class SearchText : uint8_t { Unknown, FieldsAreLower, Lowered };

  uint32_t board_slot_for(const Id& board);
  ItemSlot slot_for(const Id& id);
  // What count() adds up over the whole library, beside each board's own counts.
  struct Totals {
    Counts colours{};
    size_t trashed_items = 0;
  };
  void count(ItemSlot slot, int sign) { count(slot, sign, totals_); }
  // The same into `totals`: safe on several threads at once for items of different boards.
  void count(ItemSlot slot, int sign, Totals& totals);
  void derive(ItemSlot slot, const Item* item);
  // The facts of one slot alone, from the board slot given: safe on several threads at once.
  void derive_facts(ItemSlot slot, const Item* item, uint32_t board);
  // Whether the item is one of those uncoloured() lists.
  static bool lacks_colours(const Item& item);
  // The first sync of an empty index: every item derived, the work split over threads.
  void fill(const ItemMap& items);
  // All of `fill` but the table from ids to slots.
  void fill_facts(const std::vector<const ItemMap::value_type*>& entries);
  void make_keys(ItemSlot slot);
  void update_board(const Board* board, const Id& id, std::vector<uint32_t>& moved,
                    std::vector<uint32_t>& retitled);
  void log(ItemSlot slot);
  void set_uncoloured(ItemSlot slot, bool uncoloured);
  void offer_preview(BoardFacts& board, ItemSlot slot);
  void settle_previews();

  BoardMap boards_;  // the library's maps as of the last sync
  ItemMap items_;
  std::vector<ItemFacts> facts_;
  std::vector<ItemSlot> free_;
  using SlotTable = FlatTable<Id, ItemSlot, IdHash>;
  SlotTable slot_of_;  // no heap node per item
  std::vector<BoardFacts> board_facts_;
  std::unordered_map<Id, uint32_t, IdHash> board_slot_of_;
  Totals totals_;
  std::vector<ItemSlot> uncoloured_;
  std::vector<uint32_t> uncoloured_at_;  // each slot's place in uncoloured_, or kNowhere
  size_t trashed_boards_ = 0;
  bool previews_stale_ = false;

  bool search_ready_ = false;
  std::vector<SearchText> search_kind_;
  // Sized only once asked for (prepare_search, prepare_title_keys).
  std::vector<std::string> search_texts_;  // title, text, brief, url, each + "\n", lowered
  bool titles_ready_ = false;
  std::vector<std::string> title_keys_;
  struct KeptOrder {
    bool made = false;
    uint64_t generation = 0;  // the index's generation the list is mended up to
    std::vector<ItemSlot> list;
  };
  std::array<KeptOrder, 5> orders_;  // by SortOrder
  std::vector<char> mend_scratch_;

  uint64_t generation_ = 0;
  uint64_t log_start_ = 0;  // the generation the log starts after
  std::vector<ItemSlot> log_;
  std::vector<size_t> log_marks_;  // where the changes of generation log_start_ + 1 + i begin
};

}  // namespace tessarine::query
