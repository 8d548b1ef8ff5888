/*
 * Checks the small pieces of data a card needs for display and dragging, and the two edits that
 * change how a whole board is laid out. The edits write to disk and update the library in memory,
 * and the tests look at both sides.
 */
#include "tessarine/board/card_info.hpp"

#include <gtest/gtest.h>

#include "board_fixture.hpp"
#include "tessarine/board/canvas_layout_edits.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

TEST(CardInfo, TagColoursFromTheBoardAtMostSix) {
  Library lib;
  Board board = Board::create("B");
  std::vector<Id> tag_ids;
  for (int i = 0; i < 8; ++i) {
    // The colour repeats the tag's number, so the tag at index 3 is "333333" and can be recognised
    // in the result.
    Tag t{Id::random(), "t", std::string(6, char('0' + i)), double(i)};
    board.tags.push_back(t);
    tag_ids.push_back(t.id);
  }
  lib.boards.emplace(board.id, board);
  Item item = Item::create(board.id, ItemKind::Note);
  item.tagIds = {tag_ids[3], Id::random(), tag_ids[1]};
  // The colours follow the order of the item's tags, not the board's, and an id the board does not
  // know is skipped.
  EXPECT_EQ(board::card_tag_colors(lib, item), (std::vector<std::string>{"333333", "111111"}));
  item.tagIds = tag_ids;
  EXPECT_EQ(board::card_tag_colors(lib, item).size(), 6u);
  item.board = Id::random();  // no board: no colours
  EXPECT_TRUE(board::card_tag_colors(lib, item).empty());
}

TEST(CardInfo, DragPayload) {
  const Id a = Id::random(), b = Id::random(), c = Id::random(), d = Id::random();
  const std::vector<Id> three{a, b, c};
  // Dragging a selected card takes the whole selection along; an unselected one travels alone and
  // leaves the selection out.
  EXPECT_EQ(board::drag_ids(three, b), three);
  EXPECT_EQ(board::drag_label_count(three, b), 3u);
  EXPECT_EQ(board::drag_ids(three, d), std::vector<Id>{d});
  EXPECT_EQ(board::drag_label_count(three, d), std::nullopt);
  EXPECT_EQ(board::drag_label_count({a}, a), std::nullopt);  // one selected card: its title
}

class LayoutEditsTest : public BoardTest {};

TEST_F(LayoutEditsTest, BoardLayoutIsWrittenFirst) {
  const Id b = board();
  ASSERT_TRUE(board::store_board_layout(lib, b, BoardLayout::Canvas));
  EXPECT_EQ(lib.board(b)->layout, BoardLayout::Canvas);
  block_board_writes(b);
  EXPECT_FALSE(board::store_board_layout(lib, b, BoardLayout::Grid));
  // The failed write must leave the layout in memory as it was, or the screen would show something
  // the next start does not.
  EXPECT_EQ(lib.board(b)->layout, BoardLayout::Canvas);
  const Status missing = board::store_board_layout(lib, Id::random(), BoardLayout::Grid);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "board not found");
}

TEST_F(LayoutEditsTest, TidyUpClearsEveryRectOfTheBoardTrashIncluded) {
  const Id b = board("B", BoardLayout::Canvas);
  const Id other = board("O", BoardLayout::Canvas);
  const Id live = item(b, ItemKind::Image, 0, CanvasRect{1, 2, 3, 4, 5});
  const Id trashed = item(b, ItemKind::Image, 0, CanvasRect{1, 2, 3, 4, 6});
  // Trashed cards lose their place too, so one that is restored later does not return with an
  // outdated rectangle.
  edit(trashed).deletedAt = 1;
  const Id elsewhere = item(other, ItemKind::Image, 0, CanvasRect{1, 2, 3, 4, 5});
  ASSERT_TRUE(board::clear_canvas_rects(lib, b));
  EXPECT_FALSE(at(live).canvas);
  EXPECT_FALSE(at(trashed).canvas);
  // Reading the file back shows that the change was stored and not just made in memory.
  EXPECT_FALSE(on_disk(live)->canvas);
  EXPECT_TRUE(at(elsewhere).canvas);
}

}  // namespace
