// The index and the lists kept from it against the full recomputation from every item, after
// random sequences of the changes a library goes through: edits, undo and redo, files changed
// or deleted by another program, imports of many records, boards into and out of the trash,
// tags renamed and deleted, palettes asked for and their results stored, and the filters and
// the search changing in between (words typed and taken back key by key among them).

#include "tessarine/library/query/live_query.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/disk_library.hpp"
#include "tessarine/board/kept_layout.hpp"
#include "tessarine/enrich/enrich_book.hpp"
#include "tessarine/home/home_model.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/item_moves.hpp"
#include "tessarine/library/edits/tag_edits.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/store/file_events.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/library/undo/undo.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

// Words in several cases and scripts: lower-casing decides what a search finds.
const std::vector<std::string> kWords = {"red",     "Chair", "CERAMIC", "ceramics", "Σίσυφος",
                                         "ΣΊΣΥΦΟΣ", "été",   "ÉTÉ",     "straße",   "lamp",
                                         "Lamp",    "blue",  "oak",     "OAK",      "x"};
// Tag titles, never in the items' own texts: only the tags make them match.
const std::vector<std::string> kTagWords = {"Velvet", "moss",  "ΩMEGA", "ωmega",
                                            "tweed",  "Linen", "BRASS", "fern"};
const std::vector<std::string> kColours = {"FF0000", "#00FF00", "0000ff", "FFFFFF",
                                           "101010", "808080",  "8B4513", "FF8C00",
                                           "40E0D0", "nothex",  "FFFFF",  "##ff69b4"};

class Walk {
 public:
  explicit Walk(uint32_t seed) : rng_(seed) {}

  size_t below(size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  const std::string& word() { return kWords[below(kWords.size())]; }
  const std::string& tag_word() { return kTagWords[below(kTagWords.size())]; }
  // A word of either kind, to search for.
  const std::string& any_word() { return chance(0.5) ? tag_word() : word(); }
  std::string words(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? " " : "") + word();
    return out;
  }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[below(from.size())];
  }

 private:
  std::mt19937 rng_;
};

std::vector<Id> ids_of(const std::vector<const Item*>& items) {
  std::vector<Id> out;
  for (const Item* i : items) out.push_back(i->id);
  return out;
}

std::vector<Id> ids_of(const query::ItemIndex& index, const std::vector<query::ItemSlot>& slots) {
  std::vector<Id> out;
  for (query::ItemSlot s : slots) out.push_back(index.facts(s).item->id);
  return out;
}

// Tags of a board's items not deleted, each item counting a tag once.
std::unordered_map<Id, size_t, IdHash> recount_tags(const Library& lib, const Id& board) {
  std::unordered_map<Id, size_t, IdHash> counts;
  for (const auto& [id, item] : lib.items) {
    if (item->board != board || item->deletedAt) continue;
    std::vector<Id> seen;
    for (const Id& tag : item->tagIds) {
      if (std::find(seen.begin(), seen.end(), tag) != seen.end()) continue;
      seen.push_back(tag);
      ++counts[tag];
    }
  }
  return counts;
}

struct Scene {
  DiskLibrary d;
  Walk walk;
  std::vector<undo::UndoEntry> undo, redo;
  TimeMs clock = 1700000000000;
  enrich::EnrichBook book;  // the palettes asked for, and the backlog kept from them

  explicit Scene(uint32_t seed) : walk(seed) {}

  std::vector<Id> board_ids() const {
    std::vector<Id> out;
    for (const auto& [id, b] : d.lib.boards) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<Id> item_ids() const {
    std::vector<Id> out;
    for (const auto& [id, i] : d.lib.items) out.push_back(id);
    std::sort(out.begin(), out.end());
    return out;
  }

  Item random_item(const Id& board) {
    const ItemKind kinds[] = {ItemKind::Image, ItemKind::Note, ItemKind::Bookmark,
                              ItemKind::Document};
    Item item = Item::create(board, kinds[walk.below(4)]);
    item.createdAt = clock - TimeMs(walk.below(5)) * 1000;  // equal times happen
    item.order = double(walk.below(6));                     // and so do equal orders
    randomise(item);
    return item;
  }

  void randomise(Item& item) {
    item.title = walk.chance(0.7) ? walk.words(1 + walk.below(3)) : "";
    item.text = walk.chance(0.5) ? walk.words(walk.below(8)) : "";
    item.url = walk.chance(0.3) ? "https://www." + walk.word() + ".example/" : "";
    item.brief = walk.chance(0.2) ? walk.words(2) : "";
    if (item.kind == ItemKind::Image || item.kind == ItemKind::Document || walk.chance(0.2)) {
      Asset asset;
      asset.file = item.id.str().substr(0, 8) + ".png";
      asset.width = uint32_t(walk.below(3) * 400);
      asset.height = 300;
      for (size_t n = walk.below(6); n > 0; --n) asset.colors.push_back(walk.pick(kColours));
      item.asset = asset;
    } else {
      item.asset.reset();
    }
    const Board* board = d.lib.board(item.board);
    item.tagIds.clear();
    if (board && !board->tags.empty()) {
      for (size_t n = walk.below(4); n > 0; --n) item.tagIds.push_back(walk.pick(board->tags).id);
    }
    if (walk.chance(0.05)) item.tagIds.push_back(Id::random());  // a tag the board lacks
  }

  // One recorded step, as the window's history makes them.
  void recorded(const std::function<void()>& change) {
    undo::LibraryContents before = undo::capture_contents(d.lib);
    change();
    undo::ContentChanges changes = undo::compare_contents(before, d.lib, ++clock);
    if (changes.empty()) return;
    undo.push_back(
        undo::UndoEntry{std::nullopt, std::move(changes.items), std::move(changes.boards), "Step"});
    redo.clear();
  }

  void edit_item(const Id& id, const std::function<void(Item&)>& change) {
    Item copy = *d.lib.items.at(id);
    change(copy);
    d.save(copy);
    d.lib.items.insert_or_assign(id, Cow<Item>(std::move(copy)));
  }

  // A file changed or deleted by another program, then read through the watcher's path.
  void outside_change(const Id& id) {
    const Item item = *d.lib.items.at(id);
    const fs::path file = store::item_path(d.lib.root, item.board, item.id);
    if (walk.chance(0.3)) {
      fs::remove(file);
    } else {
      Item changed = item;
      randomise(changed);
      changed.text += " outside edit " + std::to_string(++clock);  // the stamp surely differs
      ASSERT_TRUE(store::write_item_file(file, changed));
    }
    store::ChangedPaths paths;
    paths.add({file.string()});
    paths.apply_all(d.lib);
  }

  void import_batch() {
    recorded([&] {
      Id board = *edits::create_board(d.lib, walk.words(2));
      for (size_t n = walk.below(3); n > 0; --n)
        ASSERT_TRUE(edits::ensure_tag(d.lib, board, walk.tag_word()));
      std::vector<Id> boards = board_ids();
      for (size_t n = 5 + walk.below(30); n > 0; --n) {
        const Id on = walk.chance(0.6) ? board : walk.pick(boards);
        ASSERT_TRUE(edits::add_prepared_item(d.lib, random_item(on), std::nullopt));
      }
    });
  }

  // One random change of the library.
  void change() {
    std::vector<Id> items = item_ids();
    std::vector<Id> boards = board_ids();
    const size_t what = walk.below(100);
    if (items.empty() || what < 3) return import_batch();
    const Id item = walk.pick(items);
    const Id board = walk.pick(boards);
    if (what < 5) {
      recorded([&] { (void)edits::move_items_to_board(d.lib, {item}, board); });
    } else if (what < 40) {
      recorded([&] {
        edit_item(item, [&](Item& i) {
          switch (walk.below(5)) {
            case 0:
              randomise(i);
              break;
            case 1:
              i.title = walk.words(1 + walk.below(2));
              break;
            case 2:
              i.order = double(walk.below(6));
              break;
            case 3:
              i.deletedAt = i.deletedAt ? std::nullopt : std::optional<TimeMs>(++clock);
              break;
            default:
              if (i.asset) i.asset->colors = {walk.pick(kColours)};
              break;
          }
        });
      });
    } else if (what < 50) {
      if (!undo.empty()) {
        undo::UndoEntry entry = std::move(undo.back());
        undo.pop_back();
        (void)undo::apply_change(d.lib, entry, undo::UndoDirection::Undo);
        redo.push_back(std::move(entry));
      }
    } else if (what < 58) {
      if (!redo.empty()) {
        undo::UndoEntry entry = std::move(redo.back());
        redo.pop_back();
        (void)undo::apply_change(d.lib, entry, undo::UndoDirection::Redo);
        undo.push_back(std::move(entry));
      }
    } else if (what < 66) {
      outside_change(item);
    } else if (what < 72) {
      recorded([&] {
        const Board* b = d.lib.board(board);
        if (b->deletedAt) {
          (void)edits::restore_board(d.lib, board);
        } else {
          (void)edits::trash_board(d.lib, board, ++clock);
        }
      });
    } else if (what < 90) {
      const Board* b = d.lib.board(board);
      recorded([&] {
        if (b->tags.empty() || walk.chance(0.3)) {
          (void)edits::ensure_tag(d.lib, board, walk.tag_word());
        } else if (walk.chance(0.7)) {
          (void)edits::rename_tag(d.lib, board, walk.pick(b->tags).id, walk.tag_word());
        } else {
          (void)edits::delete_tag(d.lib, board, walk.pick(b->tags).id);
        }
      });
    } else if (what < 96) {
      recorded([&] {
        std::vector<Id> some;
        for (size_t n = 1 + walk.below(4); n > 0; --n) some.push_back(walk.pick(items));
        const Board* b = d.lib.board(d.lib.item(some.front())->board);
        if (b && !b->tags.empty()) (void)edits::toggle_tag(d.lib, some, walk.pick(b->tags).id);
      });
    } else if (what < 98) {
      palettes_arrive();
    } else {
      edits::purge_item(d.lib, item);  // gone for good: no step
    }
  }

  // Results of palettes asked for are stored on their items, without an undo step.
  void palettes_arrive() {
    for (const Id& id : item_ids()) {
      const Item* item = d.lib.item(id);
      auto name = enrich::thumb_name(*item);
      if (!name || !item->asset->colors.empty() || !book.palettes_requested.count(*name) ||
          walk.chance(0.5))
        continue;
      edit_item(id, [&](Item& i) { i.asset->colors = {walk.pick(kColours)}; });
    }
  }

  // A scan of the kept backlog, its picks asked for as a run asks for them.
  void scan_backlog(const query::ItemIndex& index, const std::vector<Id>& shown) {
    const enrich::BacklogScan full = enrich::scan_colour_backlog(book, d.lib, shown);
    const enrich::BacklogScan kept = book.backlog.scan(book.palettes_requested, index, shown);
    EXPECT_EQ(kept.count, full.count);
    EXPECT_EQ(kept.picks.size(), full.picks.size());
    for (const Id& id : kept.picks) {
      const Item* item = d.lib.item(id);
      ASSERT_TRUE(item && !item->in_trash() && enrich::needs_palette(book, *item));
    }
    for (const Id& id : kept.picks)
      if (walk.chance(0.8)) book.ask_palette(*enrich::thumb_name(*d.lib.item(id)), id);
  }

  // Another query: mostly a search typed on, taken back or replaced, sometimes other filters.
  query::ItemQuery random_query(const query::ItemQuery& last) {
    query::ItemQuery q = last;
    const size_t what = walk.below(10);
    if (what < 3) {
      const std::string& word = walk.any_word();
      q.search += word.substr(0, 1 + walk.below(word.size()));  // typing on
    } else if (what < 5) {
      if (!q.search.empty()) q.search.pop_back();  // a backspace, maybe inside a character
    } else if (what < 7) {
      q.search = walk.chance(0.2)   ? ""
                 : walk.chance(0.7) ? walk.any_word()
                                    : "  " + walk.any_word() + "   " + walk.any_word() + " ";
    } else {
      // Other filters, each present now and then.
      q.board.reset();
      q.tag.reset();
      q.untagged = false;
      q.color.reset();
      if (walk.chance(0.5)) {
        const Id board = walk.pick(board_ids());
        q.board = board;
        const Board* b = d.lib.board(board);
        if (!b->tags.empty() && walk.chance(0.3)) q.tag = walk.pick(b->tags).id;
      }
      q.untagged = !q.tag && walk.chance(0.15);
      if (walk.chance(0.25)) q.color = static_cast<query::ColorFamily>(walk.below(12));
      q.sort = static_cast<query::SortOrder>(walk.below(5));
    }
    return q;
  }
};

void expect_same(query::ItemIndex& index, query::LiveQuery& live, const Library& lib,
                 const query::ItemQuery& q, size_t step) {
  SCOPED_TRACE("step " + std::to_string(step) + ", search \"" + q.search + "\", sort " +
               std::to_string(int(q.sort)));
  EXPECT_EQ(ids_of(index, live.update(index, q)), ids_of(query::query_items(lib, q)));
  EXPECT_EQ(index.colour_counts(std::nullopt), query::color_family_counts(lib, std::nullopt));
  for (const auto& [id, board] : lib.boards) {
    EXPECT_EQ(index.colour_counts(id), query::color_family_counts(lib, id));
    EXPECT_EQ(index.tag_counts(id), recount_tags(lib, id));
  }
  EXPECT_EQ(index.trash_count(),
            query::trashed_boards(lib).size() + query::trashed_items(lib).size());
  // The boards home's cards.
  const home::BoardFactsMap cards = home::board_card_facts(lib);
  for (const auto& [id, board] : lib.boards) {
    const query::ItemIndex::BoardCard card = index.board_card(id);
    auto full = cards.find(id);
    EXPECT_EQ(card.live_items, full == cards.end() ? 0 : full->second.live_items);
    const bool has_preview = full != cards.end() && full->second.preview;
    ASSERT_EQ(card.preview != nullptr, has_preview) << "board " << id.str();
    if (has_preview) {
      EXPECT_EQ(card.preview->id, full->second.preview->id);
    }
  }
}

// The window's inputs for the list of `q` (a board's or All Items).
board::LayoutInputs layout_inputs(const query::ItemQuery& q, uint64_t revision, float width) {
  board::LayoutInputs in;
  in.search = q.search;
  in.revision = revision;
  in.view = q.board ? board::MainView::board_view(*q.board) : board::MainView::all_items();
  in.tag_filter = q.tag        ? board::TagFilter::tag_filter(*q.tag)
                  : q.untagged ? board::TagFilter::untagged()
                               : board::TagFilter::all();
  in.sort = q.sort;
  in.colour = q.color;
  in.content_width = width;
  return in;
}

// The kept layout against the list laid out whole from the library.
void expect_same_layout(query::ItemIndex& index, board::KeptLayout& kept, const Library& lib,
                        const board::LayoutInputs& inputs) {
  kept.sync(index, inputs);
  std::optional<board::JustifiedLayout> whole;
  board::RowSizes sizes;
  board::refresh_layout_cache(whole, sizes, lib, inputs);
  EXPECT_EQ(kept.layout()->ids, whole->ids);
  EXPECT_EQ(kept.layout()->aspects, whole->aspects);
  EXPECT_EQ(kept.layout()->rows, whole->rows);
  EXPECT_EQ(kept.layout()->row_tops, whole->row_tops);
  EXPECT_EQ(*kept.row_sizes(), *sizes);
}

}  // namespace

TEST(LiveQuery, EqualsTheFullQueryAndCountsAfterRandomChangesAndFilters) {
  for (uint32_t seed : {7u, 1234u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Scene scene(seed);
    for (int i = 0; i < 3; ++i) scene.import_batch();
    scene.undo.clear();

    query::ItemIndex index;
    query::LiveQuery live;      // follows every step
    query::LiveQuery seldom;    // catches up over many steps at once
    query::LiveQuery first(0);  // gives the start of a search's answer first, whatever its length
    query::ItemQuery query, seldom_query;
    // The body's laid-out list, narrow so that rows are short: of the query, and of All Items
    // without search (which most changes leave in place).
    board::KeptLayout kept, kept_all;
    board::KeptLayout kept_first(0);  // shows the first rows of any search's answer first
    float width = 400;
    for (size_t step = 0; step < 250 && !HasFailure(); ++step) {
      // Several changes may come between two frames, and frames without any change.
      for (size_t n = scene.walk.below(3); n > 0; --n) scene.change();
      if (scene.walk.chance(0.3)) query = scene.random_query(query);
      index.sync(scene.d.lib);
      if (scene.walk.chance(0.2)) index.sync(scene.d.lib);  // a sync with nothing new
      expect_same(index, live, scene.d.lib, query, step);
      if (scene.walk.chance(0.05)) width = 300 + float(scene.walk.below(900));
      {
        SCOPED_TRACE("layout at step " + std::to_string(step));
        expect_same_layout(index, kept, scene.d.lib,
                           layout_inputs(query, index.generation(), width));
        expect_same_layout(index, kept_all, scene.d.lib,
                           layout_inputs({.sort = query.sort}, index.generation(), width));
        board::LayoutInputs in = layout_inputs(query, index.generation(), width);
        in.first_items = 1 + scene.walk.below(8);
        kept_first.sync(index, in);
        if (!kept_first.layout()->complete) {
          // The rows shown first are the first rows of the whole list; the next frame shows
          // that list.
          std::optional<board::JustifiedLayout> whole;
          board::RowSizes sizes;
          board::refresh_layout_cache(whole, sizes, scene.d.lib, in);
          const board::JustifiedLayout& shown = *kept_first.layout();
          ASSERT_LE(shown.rows.size(), whole->rows.size());
          EXPECT_TRUE(std::equal(shown.ids.begin(), shown.ids.end(), whole->ids.begin()));
          EXPECT_TRUE(std::equal(shown.rows.begin(), shown.rows.end(), whole->rows.begin()));
        }
        expect_same_layout(index, kept_first, scene.d.lib, in);
        EXPECT_TRUE(kept_first.layout()->complete);
      }
      if (scene.walk.chance(0.5)) {
        SCOPED_TRACE("backlog at step " + std::to_string(step));
        scene.scan_backlog(index, ids_of(index, live.update(index, query)));
      }
      {
        // The start of an answer is the start of the whole one; the next update of the same
        // query gives the whole, also after a change.
        const std::vector<Id> whole = ids_of(query::query_items(scene.d.lib, query));
        const std::vector<Id> got =
            ids_of(index, first.update(index, query, 1 + scene.walk.below(4)));
        if (first.complete()) {
          EXPECT_EQ(got, whole) << "step " << step;
        } else {
          ASSERT_LT(got.size(), whole.size() + 1) << "step " << step;
          EXPECT_TRUE(std::equal(got.begin(), got.end(), whole.begin())) << "step " << step;
          if (scene.walk.chance(0.3)) scene.change();
          index.sync(scene.d.lib);
          EXPECT_EQ(ids_of(index, first.update(index, query, 1 + scene.walk.below(4))),
                    ids_of(query::query_items(scene.d.lib, query)))
              << "step " << step;
          EXPECT_TRUE(first.complete());
        }
      }
      if (scene.walk.chance(0.08)) {
        // A word typed key by key and taken back, now and then with a change between two keys:
        // the answers come from those of the keys before.
        const std::string typed = query.search;
        const std::string word = (typed.empty() ? "" : " ") + scene.walk.any_word();
        std::vector<std::string> keys;
        for (size_t n = 1; n <= word.size(); ++n) keys.push_back(typed + word.substr(0, n));
        for (size_t n = word.size(); n-- > 0;) keys.push_back(typed + word.substr(0, n));
        for (const std::string& search : keys) {
          if (scene.walk.chance(0.15)) scene.change();
          if (scene.walk.chance(0.15)) {
            // An item that comes to match the word, or no longer does, while it is typed.
            const Id id = scene.walk.pick(scene.item_ids());
            scene.recorded([&] {
              scene.edit_item(id, [&](Item& i) { i.title = scene.walk.chance(0.5) ? word : ""; });
            });
          }
          index.sync(scene.d.lib);
          query.search = search;
          SCOPED_TRACE("step " + std::to_string(step) + ", typed \"" + search + "\"");
          EXPECT_EQ(ids_of(index, live.update(index, query)),
                    ids_of(query::query_items(scene.d.lib, query)));
        }
      }
      if (step % 37 == 0) {
        seldom_query = scene.random_query(seldom_query);
        EXPECT_EQ(ids_of(index, seldom.update(index, seldom_query)),
                  ids_of(query::query_items(scene.d.lib, seldom_query)));
      }
    }
    // A library put in place of the shown one (a reopen) is taken as a whole.
    Library reopened = *Library::open(scene.d.lib.root);
    index.sync(reopened);
    expect_same(index, live, reopened, query, 250);
    scene.d.lib = std::move(reopened);
    scene.scan_backlog(index, ids_of(index, live.update(index, query)));
  }
}

TEST(LiveQuery, ASearchFollowsATagRenamedOnTheItemsBoard) {
  DiskLibrary d;
  Board& board = d.board("Board");
  const Id board_id = board.id;
  const Id tag = *edits::ensure_tag(d.lib, board_id, "velvet");
  Item& item = d.item(board_id, ItemKind::Note, "plain");
  item.tagIds = {tag};
  d.save(item);
  query::ItemIndex index;
  query::LiveQuery live;
  const query::ItemQuery query{.search = "velvet"};
  index.sync(d.lib);
  EXPECT_EQ(live.update(index, query).size(), 1u);
  ASSERT_TRUE(edits::rename_tag(d.lib, board_id, tag, "moss"));
  index.sync(d.lib);
  EXPECT_TRUE(live.update(index, query).empty());
}

TEST(LiveQuery, ALargeLibraryMetAtOnceEqualsTheFullQueryAndFollowsChanges) {
  // Enough items that the first sync derives them on several threads; boards in the trash,
  // items of a board that is gone and items deleted on their own among them.
  Scene scene(99);
  for (int i = 0; i < 6; ++i) scene.import_batch();
  std::vector<Id> boards = scene.board_ids();
  ASSERT_TRUE(edits::trash_board(scene.d.lib, boards[1], scene.clock));
  const Id gone = Id::random();
  for (size_t n = 0; n < 20000; ++n) {
    const bool orphan = n % 97 == 0;
    Item item = scene.random_item(orphan ? gone : scene.walk.pick(boards));
    if (n % 13 == 0) item.deletedAt = scene.clock;
    scene.d.lib.items.insert_or_assign(item.id, Cow<Item>(std::move(item)));
  }
  query::ItemIndex index;
  query::LiveQuery live;
  query::ItemQuery query;
  index.sync(scene.d.lib);
  expect_same(index, live, scene.d.lib, query, 0);
  {
    // Search texts and title keys asked for before the first sync are made for every item then.
    query::ItemIndex asked_first;
    asked_first.prepare_search();
    asked_first.prepare_title_keys();
    asked_first.sync(scene.d.lib);
    query::LiveQuery asked_live;
    expect_same(asked_first, asked_live, scene.d.lib,
                {.search = scene.walk.any_word(), .sort = query::SortOrder::Title}, 0);
  }
  for (size_t step = 1; step < 40 && !HasFailure(); ++step) {
    if (scene.walk.chance(0.7)) {
      const Id id = scene.walk.pick(scene.item_ids());
      Item copy = *scene.d.lib.items.at(id);
      scene.randomise(copy);
      scene.d.lib.items.insert_or_assign(id, Cow<Item>(std::move(copy)));
    } else {
      scene.d.lib.items.erase(scene.walk.pick(scene.item_ids()));
    }
    query = scene.random_query(query);
    index.sync(scene.d.lib);
    expect_same(index, live, scene.d.lib, query, step);
  }
}
