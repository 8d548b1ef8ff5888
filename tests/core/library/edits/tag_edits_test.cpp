#include "tessarine/library/edits/tag_edits.hpp"

#include "support/edits_fixture.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

namespace {

class TagEdits : public EditsTest {
 protected:
  Id add_tag(const Id& board, const std::string& title, const std::string& color = "E8C547") {
    auto id = edits::ensure_tag(lib, board, title);
    EXPECT_TRUE(id);
    Board copy = *lib.board(board);
    for (Tag& t : copy.tags)
      if (t.id == *id) t.color = color;
    EXPECT_TRUE(store::save_board(lib, copy));
    lib.boards.insert_or_assign(board, Cow<Board>(copy));
    return *id;
  }

  void set_tags(const Id& item, std::vector<Id> tags, std::optional<TimeMs> deleted = {}) {
    Item copy = *lib.item(item);
    copy.tagIds = std::move(tags);
    copy.deletedAt = deleted;
    copy.updatedAt = 5;
    ASSERT_TRUE(store::save_item(lib, copy));
    lib.items.insert_or_assign(item, Cow<Item>(copy));
  }

  const Tag* tag_of(const Id& board, const Id& tag) const {
    for (const Tag& t : lib.board(board)->tags)
      if (t.id == tag) return &t;
    return nullptr;
  }

  // Every item in memory is what its file holds: a failed write never left them apart.
  void expect_memory_matches_disk() const {
    for (const auto& [id, item] : lib.items) {
      auto disk = item_on_disk(item->board, id);
      if (disk) {
        EXPECT_EQ(*disk, *item) << id.str();
      }
    }
    for (const auto& [id, board] : lib.boards) EXPECT_EQ(board_on_disk(id), *board);
  }
};

TEST_F(TagEdits, RenameTrimsAndBlanksChangeNothing) {
  struct Case {
    const char* typed;
    const char* title;  // the tag's title afterwards
    bool written;       // the board got a new file and `updatedAt`
  };
  const Case cases[] = {
      {"Inspiration", "Inspiration", true},
      {"  Mood \t", "Mood", true},
      {"\xE3\x80\x80Wide\xC2\xA0", "Wide", true},  // ideographic space, no-break space
      {"Old", "Old", true},                        // the same title is still written
      {"", "Old", false},
      {" \t\n\xE3\x80\x80", "Old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Id board = new_board();
    Id tag = add_tag(board, "Old");
    Board before = *lib.board(board);
    before.updatedAt = 1;
    ASSERT_TRUE(store::save_board(lib, before));
    lib.boards.insert_or_assign(board, Cow<Board>(before));

    ASSERT_TRUE(edits::rename_tag(lib, board, tag, c.typed));
    EXPECT_EQ(tag_of(board, tag)->title, c.title);
    EXPECT_EQ(lib.board(board)->updatedAt != 1, c.written);
    EXPECT_EQ(board_on_disk(board), *lib.board(board));
  }
}

TEST_F(TagEdits, ColourIsStoredAsGivenAndOnlyHexDigitsAreTaken) {
  Id board = new_board();
  Id tag = add_tag(board, "t");
  Id other = add_tag(board, "u", "76C6BB");
  for (std::string_view color : edits::TAG_COLORS) {
    ASSERT_TRUE(edits::set_tag_color(lib, board, tag, color));
    EXPECT_EQ(tag_of(board, tag)->color, color);
    EXPECT_EQ(board_on_disk(board), *lib.board(board));
  }
  EXPECT_EQ(tag_of(board, other)->color, "76C6BB");
  for (const char* bad : {"#E8C547", "E8C54", "E8C5477", "GGGGGG", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(edits::set_tag_color(lib, board, tag, bad));
    EXPECT_EQ(tag_of(board, tag)->color, edits::TAG_COLORS.back());
  }
}

TEST_F(TagEdits, MissingBoardOrTag) {
  Id board = new_board();
  Id tag = add_tag(board, "t");
  const Id nowhere = Id::random();
  EXPECT_EQ(edits::rename_tag(lib, nowhere, tag, "x").error().message(), "board not found");
  EXPECT_EQ(edits::set_tag_color(lib, nowhere, tag, "E8C547").error().message(), "board not found");
  EXPECT_EQ(edits::delete_tag(lib, nowhere, tag).error().message(), "board not found");

  // A tag that went meanwhile: the board is still written, its tags stay.
  const std::vector<Tag> tags = lib.board(board)->tags;
  Board old = *lib.board(board);
  old.updatedAt = 1;
  lib.boards.insert_or_assign(board, Cow<Board>(old));
  ASSERT_TRUE(edits::rename_tag(lib, board, Id::random(), "x"));
  ASSERT_TRUE(edits::set_tag_color(lib, board, Id::random(), "B392F0"));
  EXPECT_EQ(lib.board(board)->tags, tags);
  EXPECT_NE(lib.board(board)->updatedAt, 1);
  EXPECT_EQ(board_on_disk(board), *lib.board(board));
}

TEST_F(TagEdits, DeleteTakesTheTagOffEveryItemAnywhere) {
  Id first = new_board("first"), second = new_board("second");
  Id tag = add_tag(first, "gone");
  Id keep = add_tag(first, "kept");
  Id a = new_note(first), b = new_note(first), c = new_note(second), d = new_note(second);
  Id untouched = new_note(first);
  set_tags(a, {tag});
  set_tags(b, {keep, tag, tag});
  set_tags(c, {tag, keep}, TimeMs{1000});  // in the trash, on another board
  set_tags(d, {tag});
  set_tags(untouched, {keep});
  const auto untouched_stamp = lib.stamps.at(store::item_rel_path(first, untouched));

  ASSERT_TRUE(edits::delete_tag(lib, first, tag));
  ASSERT_EQ(lib.board(first)->tags.size(), 1u);
  EXPECT_EQ(lib.board(first)->tags[0].id, keep);
  EXPECT_EQ(lib.item(a)->tagIds, std::vector<Id>{});
  EXPECT_EQ(lib.item(b)->tagIds, std::vector<Id>{keep});
  EXPECT_EQ(lib.item(c)->tagIds, std::vector<Id>{keep});
  EXPECT_EQ(lib.item(d)->tagIds, std::vector<Id>{});
  for (const Id& id : {a, b, c, d}) EXPECT_EQ(lib.item(id)->updatedAt, 5);
  EXPECT_EQ(lib.item(c)->deletedAt, TimeMs{1000});
  // An item without the tag is not written again.
  EXPECT_EQ(lib.stamps.at(store::item_rel_path(first, untouched)), untouched_stamp);
  expect_memory_matches_disk();

  // A tag already gone from the board is still stripped from items that carry it.
  set_tags(a, {tag});
  ASSERT_TRUE(edits::delete_tag(lib, second, tag));
  EXPECT_EQ(lib.item(a)->tagIds, std::vector<Id>{});
  expect_memory_matches_disk();
}

TEST_F(TagEdits, DeleteFailuresKeepMemoryAndDiskTogether) {
  Id first = new_board("first"), second = new_board("second");
  Id tag = add_tag(first, "t");
  Id on_first = new_note(first), on_second = new_note(second);
  set_tags(on_first, {tag});
  set_tags(on_second, {tag});

  // The board cannot be written: no item is touched.
  const Board board_before = *lib.board(first);
  block_board_writes(first);
  EXPECT_FALSE(edits::delete_tag(lib, first, tag));
  EXPECT_EQ(*lib.board(first), board_before);
  EXPECT_EQ(lib.item(on_first)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(lib.item(on_second)->tagIds, std::vector<Id>{tag});
  fs::remove_all(store::board_json_path(lib.root, first));
  ASSERT_TRUE(store::save_board(lib, board_before));

  // Items of one board cannot be written: they keep the tag, the board lost it.
  block_item_writes(second);
  EXPECT_FALSE(edits::delete_tag(lib, first, tag));
  EXPECT_TRUE(lib.board(first)->tags.empty());
  EXPECT_EQ(lib.item(on_second)->tagIds, std::vector<Id>{tag});
  expect_memory_matches_disk();
}

// Enough items that several threads write them: the outcome is the one of a plain loop where
// every write succeeds, and where a board refuses writes, what was written is in memory and
// nothing else is.
TEST_F(TagEdits, DeleteOfManyItems) {
  Id first = new_board("first"), second = new_board("second");
  Id tag = add_tag(first, "t");
  std::vector<Id> items;
  for (int i = 0; i < 150; ++i) {
    Id id = new_note(i % 3 == 0 ? second : first);
    set_tags(id, {tag});
    items.push_back(id);
  }
  ASSERT_TRUE(edits::delete_tag(lib, first, tag));
  for (const Id& id : items) EXPECT_TRUE(lib.item(id)->tagIds.empty());
  expect_memory_matches_disk();

  for (const Id& id : items) set_tags(id, {tag});
  block_item_writes(second);
  EXPECT_FALSE(edits::delete_tag(lib, first, tag));
  // How many of the first board's items were stripped depends on where each writing thread met
  // its first refused write, which may be its very first item: no count is promised.
  for (const Id& id : items) {
    const Item* item = lib.item(id);
    if (item->board == second) {
      EXPECT_EQ(item->tagIds, std::vector<Id>{tag});
    }
  }
  expect_memory_matches_disk();
}

}  // namespace
