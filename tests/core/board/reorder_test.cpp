/*
 * Checks that dropping cards before a target gives them new order numbers, in memory and in the
 * item files. A dropped card gets the middle between the target and the card before it, or one
 * less than a target that comes first. When the gap is too small, the whole board is numbered anew
 * from 0.
 */
#include "tessarine/board/reorder.hpp"

#include <gtest/gtest.h>

#include "board_fixture.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

class ReorderTest : public BoardTest {
 protected:
  Id b = board();
  // b must be declared first: members are initialised in order of declaration, and the items need
  // the board's id.
  Id A = item(b, ItemKind::Note, 1), B = item(b, ItemKind::Note, 2), C = item(b, ItemKind::Note, 3);
};

TEST_F(ReorderTest, DroppedCardsGoBeforeTheTarget) {
  struct Case {
    const char* name;
    std::vector<Id> dragged;
    Id target;
    std::vector<double> want;  // orders of A, B, C
  };
  // With A and B dropped on C, A gets (2 + 3) / 2 = 2.5 and then stands just before C, so B gets
  // (2.5 + 3) / 2 = 2.75.
  const Case cases[] = {
      {"C onto A: before the first", {C}, A, {1, 2, 0}},
      {"A onto C: between B and C", {A}, C, {2.5, 2, 3}},
      {"A and B onto C, in dragged order", {A, B}, C, {2.5, 2.75, 3}},
      {"C onto B", {C}, B, {1, 2, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Library saved = lib;
    ASSERT_TRUE(board::reorder_before(lib, c.target, c.dragged));
    EXPECT_EQ(at(A).order, c.want[0]);
    EXPECT_EQ(at(B).order, c.want[1]);
    EXPECT_EQ(at(C).order, c.want[2]);
    lib = saved;
  }
}

TEST_F(ReorderTest, AFailedWriteLeavesMemoryAsItWas) {
  block_item_writes(b);
  ASSERT_FALSE(board::reorder_before(lib, A, {C}));
  EXPECT_EQ(at(C).order, 3);
}

TEST_F(ReorderTest, OnlyChangedItemsAreWrittenAndUpdatedAtStays) {
  // A 0, B 1, C just above B, D dropped on C: the board is numbered 0, 1, 2, 3 with D third;
  // A and B keep their numbers and their files are not touched.
  edit(A).order = 0;
  edit(B).order = 1;
  edit(C).order = 1.00000000001;
  const Id D = item(b, ItemKind::Note, 5);
  const TimeMs updated = at(D).updatedAt;
  // With the files gone, a write of A or B would show as a file that is back.
  std::filesystem::remove(store::item_path(lib.root, b, A));
  std::filesystem::remove(store::item_path(lib.root, b, B));
  ASSERT_TRUE(board::reorder_before(lib, C, {D}));
  EXPECT_EQ(at(D).order, 2);
  EXPECT_EQ(at(C).order, 3);
  EXPECT_FALSE(std::filesystem::exists(store::item_path(lib.root, b, A)));
  EXPECT_FALSE(std::filesystem::exists(store::item_path(lib.root, b, B)));
  EXPECT_EQ(on_disk(C)->order, 3);
  EXPECT_EQ(at(D).updatedAt, updated);
}

TEST_F(ReorderTest, NoRoomBetweenNeighboursRenumbersTheBoard) {
  // A double could still hold a number between these two; the gap counts as used up well before
  // that.
  edit(B).order = 1.0000000001;  // A 1.0, B 1.0000000001, C 3
  ASSERT_TRUE(board::reorder_before(lib, B, {C}));
  EXPECT_EQ(at(A).order, 0);
  EXPECT_EQ(at(C).order, 1);
  EXPECT_EQ(at(B).order, 2);
  EXPECT_EQ(on_disk(B)->order, 2);
}

TEST_F(ReorderTest, TrashedItemsAndOtherBoardsDoNotTakePart) {
  const Id trashed = item(b, ItemKind::Note, 0.5);
  edit(trashed).deletedAt = 1;
  const Id elsewhere = item(board("Other"), ItemKind::Note, 0);
  // Counting the trashed item would give (0.5 + 1) / 2 = 0.75 instead of 1 - 1 = 0.
  ASSERT_TRUE(board::reorder_before(lib, A, {C}));
  EXPECT_EQ(at(C).order, 0);  // A's predecessor would be the trashed item at 0.5
  EXPECT_EQ(at(elsewhere).order, 0);
  EXPECT_EQ(at(trashed).order, 0.5);
}

TEST_F(ReorderTest, AMissingItemEndsTheLoopKeepingWhatMoved) {
  // A moves first, the unknown id stops the loop, and B is not reached, or it would have 2.75.
  const Status s = board::reorder_before(lib, C, {A, Id::random(), B});
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "item not found");
  EXPECT_EQ(at(A).order, 2.5);
  EXPECT_EQ(at(B).order, 2);
}

TEST_F(ReorderTest, AnItemAloneOnItsBoardGetsZero) {
  const Id lone = item(board("Lone"), ItemKind::Note, 7);
  ASSERT_TRUE(board::reorder_before(lib, A, {lone}));
  EXPECT_EQ(at(lone).order, 0);
}

}  // namespace
