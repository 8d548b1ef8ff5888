/*
 * Keeps facts derived from the library's items in numbered slots, so that counts, searches, board
 * cards and sorted lists need not work them out anew. sync() compares a library with the last one
 * seen, boards before items; for each changed item it takes the old counts out, derives the slot
 * again and counts it back in. Changed slots go to a log with one mark per generation, and
 * ordered() uses changed_since() to mend its lists from it. Search texts and title keys exist only
 * after their prepare calls, and later syncs keep them current.
 */
#include "tessarine/library/query/item_index.hpp"

#include <algorithm>
#include <utility>

#include "slot_order.hpp"
#include "tessarine/base/parallel.hpp"
#include "tessarine/home/home_model.hpp"
#include "tessarine/layout/display_aspect.hpp"
#include "tessarine/library/model/titles.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::query {

namespace {

// Below this many items per thread, keys are made on the calling thread alone.
constexpr size_t kKeysPerThread = 8192;
constexpr size_t kMaxKeyThreads = 8;
// The log is dropped once it holds more slots than this share of the index (at least
// kMinLog): a list that far behind is made again as cheaply as it is mended.
constexpr size_t kMinLog = 4096;
// From this many items on, the first sync derives them on several threads.
constexpr size_t kFillItems = 2 * kKeysPerThread;

// Text whose lower-casing changes nothing without looking at it closer: ASCII without capitals.
bool plainly_lower(std::string_view s) {
  // A byte of 0x80 or above answers no even if its letter is already lower-case; that costs only a
  // lowered copy of the text.
  return std::none_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= 'A' && u <= 'Z');
  });
}

uint16_t family_bits(const Item& item) {
  uint16_t bits = 0;
  // One bit for each family: families 0 and 3 give binary 1001, and a family met twice still sets
  // one bit.
  for (ColorFamily f : color_families(item)) bits |= uint16_t(1u << static_cast<int>(f));
  return bits;
}

// Runs `body(from, to)` over 0..n, split over threads when n is large.
template <typename Body>
void split_range(size_t n, Body body) {
  // 20000 items give 20000 / 8192 = 2 parts if two processors are usable; fewer than 16384 give
  // one part, run on the calling thread.
  const size_t parts =
      std::clamp<size_t>(std::min(usable_cpus(), n / kKeysPerThread), 1, kMaxKeyThreads);
  if (parts == 1) return body(size_t{0}, n);
  const size_t step = (n + parts - 1) / parts;
  // The step is rounded up, so the bounds are capped at n: 24577 items in 3 parts give a step of
  // 8193, and the last range ends at 24577, not 24579.
  parallel_for(parts, [&](size_t p) { body(std::min(n, p * step), std::min(n, (p + 1) * step)); });
}

}  // namespace

// Each mark is the log's length before the sync that ended its generation. With log_start_ 5 and
// two syncs that logged 3 and then 2 slots, the marks are 0 and 3, so asking for generation 6
// returns the last 2 slots. No value means the log no longer reaches back that far and the caller
// must start over. A slot may occur more than once, and the span is valid only until the next
// sync.
std::optional<std::span<const ItemSlot>> ItemIndex::changed_since(uint64_t generation) const {
  if (generation < log_start_) return std::nullopt;
  if (generation >= generation_) return std::span<const ItemSlot>();
  const size_t from = log_marks_[generation - log_start_];
  return std::span<const ItemSlot>(log_.data() + from, log_.size() - from);
}

std::optional<ItemSlot> ItemIndex::slot_of(const Id& id) const {
  const size_t e = slot_of_.find(id, IdHash{}(id));
  if (e == SlotTable::npos) return std::nullopt;
  return slot_of_.entries[e].second;
}

std::optional<uint32_t> ItemIndex::board_slot(const Id& board) const {
  auto it = board_slot_of_.find(board);
  if (it == board_slot_of_.end()) return std::nullopt;
  return it->second;
}

// Finds the board's slot or gives it the next number. A board that leaves the library keeps its
// slot, marked as not existing, because items may still name it.
uint32_t ItemIndex::board_slot_for(const Id& board) {
  auto [it, added] = board_slot_of_.try_emplace(board, static_cast<uint32_t>(board_facts_.size()));
  if (added) board_facts_.emplace_back();
  return it->second;
}

ItemSlot ItemIndex::slot_for(const Id& id) {
  const uint64_t h = IdHash{}(id);
  const size_t e = slot_of_.find(id, h);
  if (e != SlotTable::npos) return slot_of_.entries[e].second;
  ItemSlot slot;
  // A freed slot was blanked when its item went, so it can be used as it is.
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    // The arrays indexed by slot grow together, so one slot number is valid in each of them. The
    // two optional ones join in only once their prepare call has sized them.
    slot = static_cast<ItemSlot>(facts_.size());
    facts_.emplace_back();
    search_kind_.push_back(SearchText::Unknown);
    if (search_ready_) search_texts_.emplace_back();
    if (titles_ready_) title_keys_.emplace_back();
    uncoloured_at_.push_back(kNowhere);
  }
  slot_of_.insert(id, h, slot);
  return slot;
}

// Adds or takes away what one slot contributes. The -1 call must come before the slot is derived
// again and the +1 call after, so that what is taken out is what was put in. An empty slot
// contributes nothing, which makes the -1 on a newly given slot harmless.
void ItemIndex::count(ItemSlot slot, int sign, Totals& totals) {
  const ItemFacts& f = facts_[slot];
  if (!f.item) return;
  BoardFacts& board = board_facts_[f.board];
  auto add = [sign](size_t& n) { n = sign > 0 ? n + 1 : n - 1; };
  if (f.visible) {
    for (int family = 0; family < kColorFamilyCount; ++family) {
      if (!(f.families & (1u << family))) continue;
      add(totals.colours[family]);
      add(board.colours[family]);
    }
  }
  if (!f.item->deletedAt) {
    const std::vector<Id>& tags = f.item->tagIds;
    for (size_t i = 0; i < tags.size(); ++i) {
      // An item that lists a tag twice still carries it once.
      if (std::find(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(i), tags[i]) !=
          tags.begin() + static_cast<std::ptrdiff_t>(i))
        continue;
      if (sign > 0) {
        ++board.tag_counts[tags[i]];
      } else if (auto it = board.tag_counts.find(tags[i]); it != board.tag_counts.end()) {
        // A tag is erased at zero, so the map lists only tags that some live item carries.
        if (--it->second == 0) board.tag_counts.erase(it);
      }
    }
    add(board.live_items);
    if (f.item->asset) {
      // A new item need only be compared with the present candidates. When a candidate leaves, the
      // next best is unknown, so the board is marked stale and the search put off until a card is
      // asked for.
      if (sign > 0) {
        offer_preview(board, slot);
      } else if (slot == board.first_any || slot == board.first_image) {
        board.preview_stale = true;
        previews_stale_ = true;
      }
    }
  }
  if (f.in_trash) add(totals.trashed_items);
}

void ItemIndex::offer_preview(BoardFacts& board, ItemSlot slot) {
  // A stale board's candidate may be a slot whose item has gone, so it must not be compared;
  // settle_previews() will look at this item anyway.
  if (board.preview_stale) return;
  const Item& item = *facts_[slot].item;
  auto leads = [&](ItemSlot current) {
    return current == kNowhere || home::preview_comes_before(item, *facts_[current].item);
  };
  if (leads(board.first_any)) board.first_any = slot;
  // Images are tracked separately because board_card() shows the first image before any other
  // asset.
  if (item.kind == ItemKind::Image && leads(board.first_image)) board.first_image = slot;
}

void ItemIndex::settle_previews() {
  if (!previews_stale_) return;
  // The stale boards choose again from all their items; the others keep their candidates.
  std::vector<char> open(board_facts_.size());
  for (size_t b = 0; b < board_facts_.size(); ++b) {
    BoardFacts& board = board_facts_[b];
    if (!board.preview_stale) continue;
    // Candidates and flag are reset before the pass below, as offer_preview() ignores a board that
    // is still stale.
    board.first_any = board.first_image = kNowhere;
    board.preview_stale = false;
    open[b] = 1;
  }
  // One pass over the slots serves all the stale boards together.
  for (ItemSlot slot = 0; slot < facts_.size(); ++slot) {
    const ItemFacts& f = facts_[slot];
    if (f.item && open[f.board] && f.item->asset && !f.item->deletedAt)
      offer_preview(board_facts_[f.board], slot);
  }
  previews_stale_ = false;
}

// An unknown board gives an empty card. This call may settle previews, so it can change the index.
ItemIndex::BoardCard ItemIndex::board_card(const Id& board) {
  const std::optional<uint32_t> slot = board_slot(board);
  if (!slot) return {};
  settle_previews();
  const BoardFacts& b = board_facts_[*slot];
  const ItemSlot shown = b.first_image != kNowhere ? b.first_image : b.first_any;
  return {b.live_items, shown == kNowhere ? nullptr : facts_[shown].item};
}

void ItemIndex::derive(ItemSlot slot, const Item* item) {
  // Facts come first: make_keys() reads the item from facts_[slot].
  derive_facts(slot, item, board_slot_for(item->board));
  make_keys(slot);
  set_uncoloured(slot, lacks_colours(*item));
}

bool ItemIndex::lacks_colours(const Item& item) {
  return !item.deletedAt && item.asset && !item.asset->file.empty() && item.asset->colors.empty();
}

// Reads the board's facts and writes only this slot, which lets fill_facts() run it on several
// threads once the boards are settled.
void ItemIndex::derive_facts(ItemSlot slot, const Item* item, uint32_t board) {
  const BoardFacts& b = board_facts_[board];
  ItemFacts& f = facts_[slot];
  f.item = item;
  f.id = item->id;
  f.board = board;
  f.visible = !item->deletedAt && b.exists && !b.deleted;
  // A deleted item counts as trashed unless its board is in the trash too; if the board is
  // missing, it counts. An item in a trashed board is therefore not visible, and not counted here
  // either.
  f.in_trash = item->deletedAt && (!b.exists || !b.deleted);
  f.families = family_bits(*item);
  f.aspect = layout::display_aspect(*item);
}

// For an empty index only. An item's slot is its position in `entries`, so both shares below agree
// on the numbers without talking to each other.
void ItemIndex::fill(const ItemMap& items) {
  std::vector<const ItemMap::value_type*> entries;
  entries.reserve(items.size());
  for (const auto& entry : items) entries.push_back(&entry);
  const size_t n = entries.size();
  // The table from ids to slots is filled on a thread of its own while the facts are derived:
  // nothing below looks an item up by its id.
  parallel_for(2, [&](size_t share) {
    if (share == 1) {
      slot_of_.reserve(n);
      for (size_t slot = 0; slot < n; ++slot) {
        const Id& id = entries[slot]->first;
        slot_of_.insert(id, IdHash{}(id), static_cast<ItemSlot>(slot));
      }
      return;
    }
    fill_facts(entries);
  });
}

void ItemIndex::fill_facts(const std::vector<const ItemMap::value_type*>& entries) {
  const size_t n = entries.size();
  // Slots of boards met first through an item, in the order the one-by-one sync gives them;
  // the boards are known before the threads derive.
  std::vector<uint32_t> boards(n, kNowhere);
  split_range(n, [&](size_t from, size_t to) {
    for (size_t slot = from; slot < to; ++slot) {
      auto known = board_slot_of_.find(entries[slot]->second->board);
      if (known != board_slot_of_.end()) boards[slot] = known->second;
    }
  });
  // Boards that items name and the library lacks get their slots in the items' order.
  for (size_t slot = 0; slot < n; ++slot) {
    // Done on one thread, because it may add to the board table that the threads above only read.
    if (boards[slot] == kNowhere) boards[slot] = board_slot_for(entries[slot]->second->board);
  }
  // The arrays get their full size before the threads start, so none of them moves while it is
  // written.
  facts_.resize(n);
  search_kind_.resize(n, SearchText::Unknown);
  if (search_ready_) search_texts_.resize(n);
  if (titles_ready_) title_keys_.resize(n);
  uncoloured_at_.resize(n, kNowhere);
  // One byte for each slot: in a vector<bool>, neighbouring slots share a byte and two threads
  // could write it at once.
  std::vector<char> uncoloured(n);
  // Each thread writes only the slots of its range.
  split_range(n, [&](size_t from, size_t to) {
    for (size_t slot = from; slot < to; ++slot) {
      derive_facts(static_cast<ItemSlot>(slot), &*entries[slot]->second, boards[slot]);
      make_keys(static_cast<ItemSlot>(slot));
      uncoloured[slot] = lacks_colours(*entries[slot]->second);
    }
  });
  // The counts: each thread takes every board whose number falls to it, whole, and visits its
  // items in slot order as the one-by-one sync does; the library's totals are summed after.
  const size_t parts =
      std::clamp<size_t>(std::min(usable_cpus(), n / kKeysPerThread), 1, kMaxKeyThreads);
  std::vector<Totals> totals(parts);
  parallel_for(parts, [&](size_t part) {
    for (size_t slot = 0; slot < n; ++slot) {
      // With 3 parts, part 0 takes boards 0, 3, 6 and so on, so each board's counts have a single
      // writer. Counting up also never touches the shared previews_stale_ flag.
      if (facts_[slot].board % parts == part) count(static_cast<ItemSlot>(slot), +1, totals[part]);
    }
  });
  for (const Totals& t : totals) {
    for (int family = 0; family < kColorFamilyCount; ++family)
      totals_.colours[family] += t.colours[family];
    totals_.trashed_items += t.trashed_items;
  }
  log_.reserve(log_.size() + n);
  for (size_t slot = 0; slot < n; ++slot) {
    // The uncoloured list and the log are shared by all slots, so they are filled after the
    // threads are done.
    if (uncoloured[slot]) set_uncoloured(static_cast<ItemSlot>(slot), true);
    log(static_cast<ItemSlot>(slot));
  }
}

void ItemIndex::set_uncoloured(ItemSlot slot, bool uncoloured) {
  uint32_t& at = uncoloured_at_[slot];
  // Nothing to do when the slot is already listed, or already absent, as asked.
  if (uncoloured == (at != kNowhere)) return;
  if (uncoloured) {
    at = static_cast<uint32_t>(uncoloured_.size());
    uncoloured_.push_back(slot);
    return;
  }
  // Removal puts the last entry in the gap, at constant cost: taking slot 4 out of {4, 7, 9}
  // leaves {9, 7}, with slot 9 now at position 0. `at` is cleared last, because when the slot is
  // itself the last entry the line that moves it writes to `at` as well.
  const ItemSlot last = uncoloured_.back();
  uncoloured_[at] = last;
  uncoloured_at_[last] = at;
  uncoloured_.pop_back();
  at = kNowhere;
}

void ItemIndex::make_keys(ItemSlot slot) {
  const Item* item = facts_[slot].item;
  // The texts and keys exist only once asked for: until then no slot holds even an empty one.
  search_kind_[slot] = SearchText::Unknown;
  if (!item) {
    // Swapping with an empty string gives the memory back, which clear() need not do.
    if (search_ready_) std::string().swap(search_texts_[slot]);
    if (titles_ready_) std::string().swap(title_keys_[slot]);
    return;
  }
  if (search_ready_) {
    std::string& out = search_texts_[slot];
    out.clear();
    const bool lower = plainly_lower(item->title) && plainly_lower(item->text) &&
                       plainly_lower(item->brief) && plainly_lower(item->url);
    // When the four fields are lower-case already, no copy is kept and text_contains() searches
    // the fields themselves.
    search_kind_[slot] = lower ? SearchText::FieldsAreLower : SearchText::Lowered;
    if (lower) {
      out.shrink_to_fit();
    } else {
      for (const std::string* field : {&item->title, &item->text, &item->brief, &item->url}) {
        text::append_lower(out, *field);
        // The line break keeps a term that contains none from matching across the end of one field
        // and the start of the next.
        out += '\n';
      }
    }
  }
  if (titles_ready_) title_keys_[slot] = text::lower(display_title(*item));
}

// A null `board` means that it left the library. Its slot goes to `moved` when its existence or
// trash state changed and to `retitled` when its tags did; other changes to a board do not concern
// its items.
void ItemIndex::update_board(const Board* board, const Id& id, std::vector<uint32_t>& moved,
                             std::vector<uint32_t>& retitled) {
  const uint32_t slot = board_slot_for(id);
  BoardFacts& f = board_facts_[slot];
  const bool was_trashed = f.exists && f.deleted;
  const std::pair before(f.exists, f.deleted);
  f.exists = board != nullptr;
  f.deleted = board && board->deletedAt;
  const bool trashed = f.exists && f.deleted;
  if (trashed != was_trashed) trashed_boards_ = trashed ? trashed_boards_ + 1 : trashed_boards_ - 1;
  if (std::pair(f.exists, f.deleted) != before) moved.push_back(slot);

  std::vector<std::pair<Id, std::string>> tags;
  if (board) {
    for (const Tag& tag : board->tags) {
      // If a board lists a tag id twice, the first title counts, as it does in tag_title().
      if (std::any_of(tags.begin(), tags.end(), [&](const auto& t) { return t.first == tag.id; }))
        continue;
      tags.emplace_back(tag.id, text::lower(tag.title));
    }
  }
  // Titles are compared lower-cased, so a change of capitals alone does not count; a change in the
  // tags' order does.
  if (tags != f.tags) {
    f.tags = std::move(tags);
    retitled.push_back(slot);
  }
}

void ItemIndex::log(ItemSlot slot) { log_.push_back(slot); }

void ItemIndex::sync(const Library& library) {
  // Becomes this generation's mark: the slots logged from here on are what this sync changed.
  const size_t logged = log_.size();
  const BoardMap& old_boards = boards_;
  const ItemMap& old_items = items_;

  // Boards first: an item's facts read its board's.
  std::vector<uint32_t> moved, retitled;
  library.boards.for_each_unshared(old_boards, [&](const auto& entry) {
    auto old = old_boards.find(entry.first);
    if (old != old_boards.end() && old->second.same(entry.second)) return;
    update_board(&*entry.second, entry.first, moved, retitled);
  });
  old_boards.for_each_unshared(library.boards, [&](const auto& entry) {
    if (!library.boards.contains(entry.first)) update_board(nullptr, entry.first, moved, retitled);
  });

  // A large library met for the first time is derived on several threads, after its boards,
  // so none of its items has to be derived again for a board that came.
  const bool filled = facts_.empty() && old_items.empty() && library.items.size() >= kFillItems;
  if (filled) {
    fill(library.items);
  } else {
    library.items.for_each_unshared(old_items, [&](const auto& entry) {
      auto old = old_items.find(entry.first);
      // An entry still the same as in the last library needs no work.
      if (old != old_items.end() && old->second.same(entry.second)) return;
      const ItemSlot slot = slot_for(entry.first);
      count(slot, -1);
      derive(slot, &*entry.second);
      count(slot, +1);
      log(slot);
    });
  }
  old_items.for_each_unshared(library.items, [&](const auto& entry) {
    if (library.items.contains(entry.first)) return;
    const size_t e = slot_of_.find(entry.first, IdHash{}(entry.first));
    if (e == SlotTable::npos) return;
    const ItemSlot slot = slot_of_.entries[e].second;
    // The counts are taken out while the facts still describe the item. The slot is then blanked
    // and freed, and logged so that kept lists drop it. Items were added before this step, so a
    // slot freed here is not given out again within the same sync.
    count(slot, -1);
    facts_[slot] = ItemFacts{};
    make_keys(slot);
    set_uncoloured(slot, false);
    slot_of_.erase(e);
    free_.push_back(slot);
    log(slot);
  });

  // Items of a board that came, went, or went into or out of the trash are seen anew; those
  // of a board whose tag titles changed may match other searches.
  if (!filled && (!moved.empty() || !retitled.empty())) {
    std::vector<char> is_moved(board_facts_.size(), 0), is_retitled(board_facts_.size(), 0);
    for (uint32_t b : moved) is_moved[b] = 1;
    for (uint32_t b : retitled) is_retitled[b] = 1;
    for (ItemSlot slot = 0; slot < facts_.size(); ++slot) {
      const ItemFacts& f = facts_[slot];
      if (!f.item) continue;
      if (is_moved[f.board]) {
        // Whether an item is visible or in the trash depends on its board, so the facts and counts
        // are made again.
        count(slot, -1);
        derive(slot, f.item);
        count(slot, +1);
        log(slot);
      } else if (is_retitled[f.board] && !f.item->tagIds.empty()) {
        // The facts hold no tag titles, so it is enough to log the slot.
        log(slot);
      }
    }
  }

  boards_ = library.boards;
  items_ = library.items;
  // When nothing changed, the generation stays and lists made for it remain current.
  if (log_.size() == logged && moved.empty() && retitled.empty()) return;
  ++generation_;
  log_marks_.push_back(logged);
  // The limit is 4096 slots up to 16384 items, and 10000 slots for 40000 items. Moving log_start_
  // up to the current generation makes changed_since() refuse older ones. A first fill exceeds the
  // limit at once and so drops its own log.
  if (log_.size() > std::max(kMinLog, facts_.size() / 4)) {
    log_.clear();
    log_marks_.clear();
    log_start_ = generation_;
  }
}

void ItemIndex::prepare_search() {
  if (search_ready_) return;
  // Set before the loop, because make_keys() builds search texts only when this flag is on. The
  // resize must also come before the threads write.
  search_ready_ = true;
  search_texts_.resize(facts_.size());
  split_range(facts_.size(), [this](size_t from, size_t to) {
    for (size_t slot = from; slot < to; ++slot) make_keys(static_cast<ItemSlot>(slot));
  });
}

void ItemIndex::prepare_title_keys() {
  if (titles_ready_) return;
  titles_ready_ = true;
  title_keys_.resize(facts_.size());
  split_range(facts_.size(), [this](size_t from, size_t to) {
    for (size_t slot = from; slot < to; ++slot) {
      // Free slots keep an empty key.
      if (const Item* item = facts_[slot].item)
        title_keys_[slot] = text::lower(display_title(*item));
    }
  });
}

// Keeps one list for each sort order and brings it up to date when asked: mended from the log if
// that reaches back to the list's generation, otherwise collected and sorted in full. The returned
// list may change at a later call.
const std::vector<ItemSlot>& ItemIndex::ordered(SortOrder sort) {
  if (sort == SortOrder::Title) prepare_title_keys();
  KeptOrder& kept = orders_[static_cast<size_t>(sort)];
  std::optional<std::span<const ItemSlot>> changed;
  if (kept.made) changed = changed_since(kept.generation);
  if (changed) {
    mend_slots(*this, sort, kept.list, *changed, mend_scratch_,
               [this](ItemSlot s) { return facts_[s].item != nullptr; });
  } else {
    kept.list.clear();
    kept.list.reserve(item_count());
    for (ItemSlot s = 0; s < facts_.size(); ++s)
      if (facts_[s].item) kept.list.push_back(s);
    sort_slots(*this, sort, kept.list);
  }
  kept.made = true;
  kept.generation = generation_;
  return kept.list;
}

// `term` must be lower-case already, since it is matched byte for byte. Without a lowered copy the
// item's own fields are searched, so the slot must hold an item.
bool ItemIndex::text_contains(ItemSlot slot, std::string_view term) const {
  if (search_kind_[slot] == SearchText::Lowered)
    return search_texts_[slot].find(term) != std::string::npos;
  const Item& item = *facts_[slot].item;
  for (const std::string* field : {&item.title, &item.text, &item.brief, &item.url})
    if (field->find(term) != std::string::npos) return true;
  return false;
}

// Matches the lower-cased titles, and pairs each tag id with its board's slot because a tag
// belongs to one board's list.
std::vector<std::pair<uint32_t, Id>> ItemIndex::tags_containing(std::string_view term) const {
  std::vector<std::pair<uint32_t, Id>> out;
  for (uint32_t b = 0; b < board_facts_.size(); ++b)
    for (const auto& [id, title] : board_facts_[b].tags)
      if (title.find(term) != std::string::npos) out.emplace_back(b, id);
  return out;
}

std::vector<std::pair<ColorFamily, size_t>> ItemIndex::colour_counts(
    const std::optional<Id>& board) const {
  // Without a board the counts cover the library; an unknown board gives an empty list. Families
  // with no items are left out, and the rest come in the order of their numbers.
  const Counts* counts = &totals_.colours;
  if (board) {
    auto slot = board_slot(*board);
    if (!slot) return {};
    counts = &board_facts_[*slot].colours;
  }
  std::vector<std::pair<ColorFamily, size_t>> out;
  for (int f = 0; f < kColorFamilyCount; ++f)
    if ((*counts)[f] > 0) out.emplace_back(static_cast<ColorFamily>(f), (*counts)[f]);
  return out;
}

const std::unordered_map<Id, size_t, IdHash>& ItemIndex::tag_counts(const Id& board) const {
  // A lasting empty map, so that an unknown board can be answered by reference too.
  static const std::unordered_map<Id, size_t, IdHash> none;
  auto slot = board_slot(board);
  return slot ? board_facts_[*slot].tag_counts : none;
}

}  // namespace tessarine::query
