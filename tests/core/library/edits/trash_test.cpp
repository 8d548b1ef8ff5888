// Boards and items going into the trash and back: what the trash lists, in which order, and
// that a board brings back exactly the items that went with it.

#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/query/trash_entries.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine {
namespace {

using fixture::DiskLibrary;
namespace fs = std::filesystem;

std::vector<std::string> row_ids(const std::vector<query::TrashEntry>& entries) {
  std::vector<std::string> out;
  for (const query::TrashEntry& e : entries) {
    out.push_back((e.kind == query::TrashEntry::Kind::Board ? "b:" : "i:") + e.title.value_or("-"));
  }
  return out;
}

class TrashTest : public ::testing::Test {
 protected:
  DiskLibrary d;
  Id board;
  std::vector<Id> items;
  Id loner;

  void SetUp() override {
    board = d.board("Moodboard").id;
    for (const char* t : {"one", "two", "three"})
      items.push_back(d.item(board, ItemKind::Note, t).id);
    // Put in the trash on its own, before its board.
    Item& alone = d.item(board, ItemKind::Note, "alone");
    alone.deletedAt = 1000;
    d.save(alone);
    loner = alone.id;
  }
  const Item& item(const Id& id) { return *d.lib.item(id); }
};

TEST_F(TrashTest, ABoardTakesOnlyItsLiveItemsAndBringsBackExactlyThem) {
  ASSERT_TRUE(edits::trash_board(d.lib, board, 5000));
  EXPECT_EQ(d.lib.board(board)->deletedAt, 5000);
  for (const Id& id : items) {
    EXPECT_EQ(item(id).deletedAt, 5000);
    EXPECT_TRUE(item(id).trashedWithBoard);
  }
  EXPECT_EQ(item(loner).deletedAt, 1000);
  EXPECT_FALSE(item(loner).trashedWithBoard);

  // One board row counting the three; the items of a trashed board have no rows of their own.
  auto entries = query::trash_entries(d.lib);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, query::TrashEntry::Kind::Board);
  EXPECT_EQ(entries[0].count, 3u);

  // Written to disk too: the item file carries the flag.
  auto stored =
      format::parse_item(fixture::read_file(store::item_path(d.lib.root, board, items[0])));
  ASSERT_TRUE(stored) << stored.error().message();
  EXPECT_TRUE(stored->trashedWithBoard);

  ASSERT_TRUE(edits::restore_board(d.lib, board));
  EXPECT_FALSE(d.lib.board(board)->deletedAt);
  for (const Id& id : items) {
    EXPECT_FALSE(item(id).deletedAt);
    EXPECT_FALSE(item(id).trashedWithBoard);
  }
  // The one trashed before its board stays, and is now listed on its own.
  EXPECT_EQ(row_ids(query::trash_entries(d.lib)), (std::vector<std::string>{"i:alone"}));
}

TEST_F(TrashTest, RestoringAnItemOfATrashedBoardBringsTheBoardAloneBack) {
  ASSERT_TRUE(edits::trash_board(d.lib, board, 5000));
  ASSERT_TRUE(edits::restore_item(d.lib, items[1]));
  EXPECT_FALSE(d.lib.board(board)->deletedAt);
  EXPECT_FALSE(item(items[1]).deletedAt);
  EXPECT_TRUE(item(items[0]).deletedAt);
  EXPECT_TRUE(item(items[0]).trashedWithBoard);
  EXPECT_EQ(edits::restore_item(d.lib, Id::random()).error().message(), "item not found");
  EXPECT_EQ(edits::restore_board(d.lib, Id::random()).error().message(), "board not found");
  EXPECT_EQ(edits::trash_board(d.lib, Id::random(), 1).error().message(), "board not found");
}

TEST_F(TrashTest, ListOrderKindsAndMissingBoards) {
  // A board and an item deleted in the same millisecond: the board first.
  Board& other = d.board("Other");
  other.deletedAt = 7000;
  d.save(other);
  Item& same_time = d.item(board, ItemKind::Image, "");
  same_time.deletedAt = 7000;
  d.save(same_time);
  // An item whose board is gone.
  Item orphan = Item::create(Id::random(), ItemKind::Bookmark);
  orphan.url = "https://example.com/page";
  orphan.deletedAt = 8000;
  ASSERT_TRUE(store::save_item(d.lib, orphan));
  d.lib.items.emplace(orphan.id, orphan);

  auto entries = query::trash_entries(d.lib);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].id, orphan.id);
  EXPECT_EQ(entries[0].board_title, "");
  EXPECT_EQ(entries[0].title, "example.com");  // derived from its link
  EXPECT_EQ(entries[1].kind, query::TrashEntry::Kind::Board);
  EXPECT_EQ(entries[2].id, same_time.id);
  EXPECT_EQ(entries[2].title, std::nullopt);  // the view shows the kind's name
  EXPECT_EQ(entries[2].item_kind, ItemKind::Image);
  EXPECT_EQ(entries[2].board_title, "Moodboard");
  EXPECT_EQ(entries[3].id, loner);

  ASSERT_TRUE(edits::restore_item(d.lib, orphan.id));
  EXPECT_FALSE(item(orphan.id).deletedAt);
}

TEST_F(TrashTest, EmptyingPurgesBoardsThenLoneItemsAndLeavesTheRest) {
  const Id kept = d.board("Kept").id;
  const Id kept_item = d.item(kept, ItemKind::Note, "kept").id;
  Item& lone_in_kept = d.item(kept, ItemKind::Note, "lone");
  lone_in_kept.deletedAt = 2000;
  d.save(lone_in_kept);
  const Id lone_id = lone_in_kept.id;
  ASSERT_TRUE(edits::trash_board(d.lib, board, 5000));

  ASSERT_TRUE(edits::empty_trash(d.lib));
  EXPECT_FALSE(d.lib.board(board));
  EXPECT_FALSE(fs::exists(store::board_dir(d.lib.root, board)));
  EXPECT_FALSE(d.lib.item(loner));  // trashed before its board: purged with it
  EXPECT_FALSE(d.lib.item(lone_id));
  EXPECT_FALSE(fs::exists(store::item_path(d.lib.root, kept, lone_id)));
  EXPECT_TRUE(d.lib.board(kept));
  EXPECT_TRUE(d.lib.item(kept_item));
  EXPECT_TRUE(query::trash_entries(d.lib).empty());
}

}  // namespace
}  // namespace tessarine
