/*
 * Checks what pointer gestures on canvas cards do to the selection, to the cards' rectangles and
 * to their stacking. A press changes the selection first and a click may narrow it later; moves
 * and resizes turn window distances into canvas units and give the touched cards new z values
 * above the rest. The last test covers drawing: which cards are skipped outside the viewport and
 * how round their corners are. The functions under test return the new rectangles, and the tests
 * compare those rather than files.
 */
#include "tessarine/board/canvas_gestures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board_fixture.hpp"
#include "tessarine/board/canvas_rects.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Three distinct ids are enough for the selection tests, which never look the cards up in a
// library.
const Id A = Id::random(), B = Id::random(), C = Id::random();

TEST(CanvasPress, SelectionByModifiers) {
  struct Case {
    const char* name;
    std::vector<Id> before;
    Id pressed;
    board::PointerModifiers mods;
    std::vector<Id> after;
  };
  // The first flag is Ctrl and the second is Shift.
  const board::PointerModifiers plain{}, ctrl{true, false}, shift{false, true};
  const Case cases[] = {
      {"plain press on one of three selected keeps them (a drag moves all)",
       {A, B, C},
       B,
       plain,
       {A, B, C}},
      {"plain press on an unselected card selects it alone", {A, B}, C, plain, {C}},
      {"Ctrl on a selected card removes it", {A, B}, A, ctrl, {B}},
      {"Ctrl on an unselected card adds it", {A}, B, ctrl, {A, B}},
      {"Shift on a selected card changes nothing", {A, B}, A, shift, {A, B}},
      {"Shift on an unselected card adds it", {A}, C, shift, {A, C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Id> sel = c.before;
    board::canvas_press_selection(sel, c.pressed, c.mods);
    // Vectors are compared, so the order counts too: kept cards stay in place and an added card
    // goes to the end.
    EXPECT_EQ(sel, c.after);
  }
}

TEST(CanvasClick, PlainClickInsideAGroupKeepsOnlyThatCard) {
  std::vector<Id> sel{A, B, C};
  board::canvas_click_selection(sel, B, {true, false});
  // With Ctrl held the click changes nothing, as the press has already added or removed the card.
  EXPECT_EQ(sel, (std::vector<Id>{A, B, C}));
  // A plain press on B kept all three in case a drag followed; once it proves to be a click, only
  // B remains.
  board::canvas_click_selection(sel, B, {});
  EXPECT_EQ(sel, (std::vector<Id>{B}));
}

class CanvasMoveTest : public BoardTest {
 protected:
  Id b = board("Canvas", BoardLayout::Canvas);
};

TEST_F(CanvasMoveTest, MovedCardsComeToTheTopInTheirOldStackingOrder) {
  const Id a = item(b, ItemKind::Image, 0, CanvasRect{10, 0, 50, 50, 5});
  const Id c = item(b, ItemKind::Image, 0, CanvasRect{20, 0, 50, 50, 1});
  const Id d = item(b, ItemKind::Image, 0, CanvasRect{30, 0, 50, 50, 3});
  // This card stays where it is, and its z of 7 is the highest on the board, so the moved cards
  // are numbered from 8. The trashed card at 6 lies below it and does not change that.
  item(b, ItemKind::Image, 0, CanvasRect{0, 0, 50, 50, 7});
  const Id trashed_high = item(b, ItemKind::Image, 0, CanvasRect{0, 0, 5, 5, 6});
  edit(trashed_high).deletedAt = 1;

  auto moved = board::moved_rects(lib, b, {a, c, d}, {100.4f, -0.5f});
  ASSERT_EQ(moved.size(), 3u);
  // The result follows the old z values 1, 3, 5 and not the order of the ids passed in, so cards
  // that overlap keep covering each other the same way.
  EXPECT_EQ(moved[0].first, c);
  EXPECT_EQ(moved[1].first, d);
  EXPECT_EQ(moved[2].first, a);
  // 20 + 100.4 = 120.4, stored as the whole number 120.
  EXPECT_EQ(moved[0].second.x, 120);
  EXPECT_EQ(moved[1].second.x, 130);
  EXPECT_EQ(moved[2].second.x, 110);
  EXPECT_EQ(moved[0].second.y, -1);  // half away from zero
  EXPECT_EQ(moved[0].second.z, 8);
  EXPECT_EQ(moved[1].second.z, 9);
  EXPECT_EQ(moved[2].second.z, 10);
}

TEST_F(CanvasMoveTest, TopZCountsTrashAndStartsAtOne) {
  EXPECT_EQ(board::canvas_top_z(lib, b), 1);
  const Id t = item(b, ItemKind::Image, 0, CanvasRect{0, 0, 5, 5, 12});
  edit(t).deletedAt = 1;
  // A trashed card keeps its z and may come back, so its 12 still counts and the next free value
  // is 13.
  EXPECT_EQ(board::canvas_top_z(lib, b), 13);
}

TEST_F(CanvasMoveTest, CardsWithoutNumbersAreStoredWithNumbers) {
  const Id bad = item(b, ItemKind::Image, 0, CanvasRect{kNaN, kInf, kNaN, -kInf, 1});
  auto moved = board::moved_rects(lib, b, {bad}, {10, 10});
  ASSERT_EQ(moved.size(), 1u);
  const CanvasRect r = moved[0].second;
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h));
  // The x that is not a number counts as 0 before the offset of 10 is added.
  EXPECT_EQ(r.x, 10);
}

TEST(CanvasDragOffset, IsInCanvasUnits) {
  // Window distances are divided by the zoom: (110 - 10) / 0.5 = 200 and (60 - 10) / 0.5 = 100.
  EXPECT_EQ(board::canvas_drag_offset(0.5f, {10, 10}, {110, 60}), (Point{200, 100}));
}

TEST(CanvasResize, FollowsThePointerWithAFloor) {
  struct Case {
    const char* name;
    ItemKind kind;
    bool shift;
    CanvasRect start;
    float zoom;
    Point moved_by;
    float want_w, want_h;
  };
  const Case cases[] = {
      {"picture at half zoom, 150 to the right",
       ItemKind::Image,
       false,
       {0, 0, 300, 200, 1},
       0.5f,
       {150, 0},
       600,
       400},
      {"with Shift the height follows the vertical movement",
       ItemKind::Image,
       true,
       {0, 0, 300, 200, 1},
       0.5f,
       {150, 20},
       600,
       240},
      {"a picture shrinks to 48 wide with its proportions",
       ItemKind::Image,
       false,
       {0, 0, 300, 200, 1},
       1,
       {-1000, -1000},
       48,
       32},
      {"a note shrinks to 48 x 48",
       ItemKind::Note,
       false,
       {0, 0, 300, 200, 1},
       1,
       {-1000, -1000},
       48,
       48},
      {"a note keeps its proportions with Shift",
       ItemKind::Note,
       true,
       {0, 0, 300, 150, 1},
       1,
       {300, 0},
       600,
       300},
      {"a card without numbers gets numbers",
       ItemKind::Image,
       false,
       {kNaN, 0, kNaN, kNaN, 1},
       1,
       {10, 10},
       58,
       58},
  };
  // The pointer's way is divided by the zoom and added to the size. For the first case, 300 + 150
  // / 0.5 = 600 wide, and the proportions give 600 * 200 / 300 = 400 high. With Shift the
  // picture's height moves by itself: 200 + 20 / 0.5 = 240. At the floor of 48 the picture's
  // height becomes 48 * 200 / 300 = 32, below 48, because the proportions win. Sizes that are not
  // numbers start at 48, hence 48 + 10 = 58.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shift has opposite effects: it frees a picture's proportions but locks a note's. The
    // rectangle is passed twice, as the one at the start and as the current one.
    board::CanvasResize r{
        board::resize_keeps_aspect(c.kind, c.shift), {500, 500}, A, c.start, c.start};
    const CanvasRect got = board::resized_rect(r, {500 + c.moved_by.x, 500 + c.moved_by.y}, c.zoom);
    EXPECT_EQ(got.w, c.want_w);
    EXPECT_EQ(got.h, c.want_h);
    // The card keeps its z while it is being dragged; only the finished resize lifts it.
    EXPECT_EQ(got.z, c.start.z);
  }
}

TEST_F(CanvasMoveTest, FinishedResizeIsWrittenOnTopOnlyWhenChanged) {
  const Id a = item(b, ItemKind::Image, 0, CanvasRect{0, 0, 100, 100, 3});
  item(b, ItemKind::Image, 0, CanvasRect{0, 0, 100, 100, 9});
  board::CanvasResize r{true, {0, 0}, a, *at(a).canvas, *at(a).canvas};
  // The current rectangle still equals the starting one, so there is nothing to store and the card
  // is not brought to the top either.
  EXPECT_FALSE(board::finished_resize(lib, b, r));
  r.current.w = 150;
  auto stored = board::finished_resize(lib, b, r);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->w, 150);
  // The other card is at 9, so the resized one goes to 10.
  EXPECT_EQ(stored->z, 10);
}

TEST(CanvasCards, CullingAndCorners) {
  const board::View v{0, 0, 1};
  struct Case {
    const char* name;
    CanvasRect rect;
    bool culled;
  };
  const Case cases[] = {
      {"ends 40 left of the viewport: drawn", {-140, 0, 100, 100, 1}, false},
      {"ends 41 left: not drawn", {-141, 0, 100, 100, 1}, true},
      {"starts 40 below: drawn", {0, 640, 100, 100, 1}, false},
      {"starts 41 below: not drawn", {0, 641, 100, 100, 1}, true},
      {"starts 41 right: not drawn", {841, 0, 100, 100, 1}, true},
      {"not a number: not drawn", {kNaN, 0, 100, 100, 1}, true},
      {"infinitely wide: not drawn", {0, 0, kInf, 100, 1}, true},
      {"enormous and covering: drawn", {-1e30f, -1e30f, 3e30f, 3e30f, 1}, false},
  };
  for (const Case& c : cases) {
    // The view at the origin with zoom 1 makes canvas and screen coordinates equal. A card is
    // drawn up to 40 beyond an edge of the 800 x 600 viewport: -140 + 100 = -40 is still drawn,
    // -141 + 100 = -41 is not.
    EXPECT_EQ(board::card_culled(board::card_screen_rect(v, c.rect), 800, 600), c.culled) << c.name;
  }
  // The radius grows with the card's size on screen but has limits, so a tiny card is not all
  // corner and a huge one does not look inflated.
  EXPECT_EQ(board::card_corner_radius({0, 0, 20, 400}), 3);
  EXPECT_FLOAT_EQ(board::card_corner_radius({0, 0, 100, 400}), 6);
  EXPECT_EQ(board::card_corner_radius({0, 0, 1000, 400}), 10);
}

}  // namespace
