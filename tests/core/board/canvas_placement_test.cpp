/*
 * Checks where cards without a rectangle are put when a board is shown as a canvas.
 * `plan_canvas_placement` works out the rectangles from the existing cards, an optional drop point
 * and the visible area; `place_new_canvas_items` also stores them on disk and in the library.
 * Cards that already have a place are only obstacles and a source for the top z.
 */
#include "tessarine/board/canvas_placement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board_fixture.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PlacementTest : public BoardTest {
 protected:
  Id b = board("Canvas", BoardLayout::Canvas);

  // Pictures of 500 x 500 without a rectangle, whose orders count up from `first_order`, so the
  // returned ids are in custom order.
  std::vector<Id> squares(int n, double first_order = 0) {
    std::vector<Id> ids;
    for (int i = 0; i < n; ++i)
      ids.push_back(item(b, ItemKind::Image, first_order + i, std::nullopt, 500, 500));
    return ids;
  }
  void place(std::optional<Point> drop = std::nullopt, board::CanvasPlacementView where = {}) {
    board::place_new_canvas_items(lib, b, drop, where);
  }
  // Only for items known to be placed, since the optional is dereferenced unchecked.
  CanvasRect rect(const Id& id) { return *at(id).canvas; }
};

TEST_F(PlacementTest, FiveSquaresFormOneRowInCustomOrder) {
  const auto ids = squares(5);
  place();
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    const CanvasRect r = rect(ids[i]);
    // Each square is scaled to 240 and followed by a gap of 16, which makes a step of 256. Five
    // take 5 * 240 + 4 * 16 = 1264 and fit into one row unscaled.
    EXPECT_EQ(r.x, 256.0f * float(i));
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 240);
    EXPECT_EQ(r.h, 240);
    EXPECT_EQ(r.z, int64_t(i + 1));
    EXPECT_EQ(on_disk(ids[i])->canvas->x, r.x);  // stored, not only in memory
  }
}

TEST_F(PlacementTest, WhereNewItemsStart) {
  struct Case {
    const char* name;
    std::vector<CanvasRect> existing;
    std::optional<Point> drop;
    board::CanvasPlacementView where;
    Point want;
  };
  // A view at (100, 50) with zoom 2 in an area of 800 x 600: the visible centre is (400 / 2 + 100,
  // 300 / 2 + 50) = (300, 200), so a new card starts at (150, 80).
  const board::CanvasPlacementView painted{board::View{100, 50, 2}, {0, 150, 800, 600}};
  const Case cases[] = {
      {"empty canvas, no drop: the origin", {}, std::nullopt, painted, {0, 0}},
      {"empty canvas: the drop point, rounded", {}, Point{100.4f, 99.6f}, {}, {100, 100}},
      {"a card's corner at the drop point: 24 further",
       {{100, 100, 50, 50, 1}},
       Point{100.4f, 99.6f},
       {},
       {124, 124}},
      {"and again while that spot is taken",
       {{100, 100, 50, 50, 1}, {124.5f, 123.5f, 50, 50, 2}},
       Point{100, 100},
       {},
       {148, 148}},
      {"no drop, painted: the visible centre less (150, 120)",
       {{0, 0, 10, 10, 1}},
       std::nullopt,
       painted,
       {800 / 2.0f * 0.5f + 100 - 150, 600 / 2.0f * 0.5f + 50 - 120}},
      {"never painted: below the lowest card at the leftmost x",
       {{30, 0, 10, 500, 1}, {-20, 100, 10, 10, 2}},
       std::nullopt,
       {board::View{0, 0, 1}, {}},
       {-20, 532}},
      {"no view: below the lowest card",
       {{30, 0, 10, 10, 1}},
       std::nullopt,
       {{}, {0, 0, 800, 600}},
       {30, 42}},
      {"existing cards without numbers: the origin",
       {{kNaN, kNaN, 10, 10, 1}},
       std::nullopt,
       {},
       {0, 0}},
  };
  // A corner within a fraction of a unit counts as taken: (124.5, 123.5) blocks (124, 124), and
  // the next try is 148. Below existing cards the gap is 32, measured from the lowest bottom edge
  // and not from the lowest top: 0 + 500 + 32 = 532 although the other card starts further down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The library is copied and put back after each case, so the cards of one case do not become
    // obstacles in the next.
    Library saved = lib;
    for (const CanvasRect& r : c.existing) item(b, ItemKind::Image, -1, r, 100, 100);
    const Id fresh = item(b, ItemKind::Image, 5, std::nullopt, 100, 100);
    auto placed = board::plan_canvas_placement(lib, b, c.drop, c.where);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first, fresh);
    EXPECT_FLOAT_EQ(placed[0].second.x, c.want.x);
    EXPECT_FLOAT_EQ(placed[0].second.y, c.want.y);
    lib = saved;
  }
}

TEST_F(PlacementTest, NewCardsGoAboveTheOthersAndTrashIsLeftAlone) {
  item(b, ItemKind::Image, 0, CanvasRect{0, 0, 10, 10, 7});
  const Id trashed = item(b, ItemKind::Image, 1);
  edit(trashed).deletedAt = 1;
  const auto ids = squares(2, 5);
  place();
  EXPECT_EQ(rect(ids[0]).z, 8);
  EXPECT_EQ(rect(ids[1]).z, 9);
  // A trashed card without a rectangle gets none, and it takes no z value from the live ones.
  EXPECT_FALSE(at(trashed).canvas);
}

TEST_F(PlacementTest, RowsWrapAtTheCanvasWidth) {
  const auto ids = squares(7);  // seven squares of 240 and their gaps pass 1400
  place();
  EXPECT_EQ(rect(ids[0]).y, 0);
  EXPECT_LT(rect(ids[0]).h, 240);  // a full row is scaled down to fill 1400
  // Six squares would need 6 * 240 + 5 * 16 = 1520, so they shrink to (1400 - 80) / 6 = 220 and
  // the seventh starts the second row at 220 + 16 = 236.
  EXPECT_EQ(rect(ids[6]).y, rect(ids[0]).h + 16);
}

TEST_F(PlacementTest, OnlyCardsWithoutAPlaceGoToTheDropPoint) {
  const Id placed = squares(1).front();
  place();
  const Id fresh = squares(1, 1).front();
  // The first card already has a rectangle, so the second call must leave it at x 0 and use the
  // drop point for the new card alone.
  place(Point{10, 10});
  EXPECT_EQ(rect(fresh).x, 10);
  EXPECT_EQ(rect(placed).x, 0);
}

TEST_F(PlacementTest, EnormousCoordinatesDoNotHang) {
  // At 3e30 a float cannot represent a step of 24: the sum is the same number again. A search that
  // moves on until the spot is free would never end.
  item(b, ItemKind::Image, 0,
       CanvasRect{3e30f, 3e30f, 10, 10, std::numeric_limits<int64_t>::max()});
  const Id fresh = squares(1, 3).front();
  place(Point{3e30f, 3e30f});
  const CanvasRect r = rect(fresh);
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
  // The existing card has the largest z there is, so adding one would overflow; the new card
  // shares that value instead.
  EXPECT_EQ(r.z, std::numeric_limits<int64_t>::max());  // no overflow
}

TEST_F(PlacementTest, FailedWriteIsLoggedNotRaised) {
  const Id fresh = squares(1).front();
  // The item is saved before its items folder is blocked, so it is the placement's own write that
  // fails.
  block_item_writes(b);
  LogLines log;
  place();
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.lines[0].starts_with("WARN Tessarine::ui::canvas placing items on the canvas: "))
      << log.lines[0];
  // The rectangle is kept out of memory when it could not be written, so library and disk still
  // agree.
  EXPECT_FALSE(at(fresh).canvas);
}

}  // namespace
