/*
 * Checks the rules for selecting cards on the grid by click and by rubber band. grid_card_click()
 * changes the selection and anchor it is given and reports whether the click opens the card. The
 * anchor is the fixed end of a Shift range: a plain or Ctrl click moves it, a Shift range leaves
 * it. A band adds the cards it overlaps to the selection in its base, and further checks decide
 * when a drag counts as a band and whether a press hits a card.
 */
#include "tessarine/board/selection.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

namespace {

std::vector<Id> make_ids(int n) {
  std::vector<Id> ids;
  for (int i = 0; i < n; ++i) ids.push_back(Id::random());
  return ids;
}

TEST(GridClick, SelectionAndAnchorByModifiers) {
  const std::vector<Id> L = make_ids(10);
  const Id gone = Id::random();  // not in the layout (filtered out)
  struct Case {
    const char* name;
    std::vector<Id> sel;
    std::optional<Id> anchor;
    Id clicked;
    int count;
    board::PointerModifiers mods;
    std::vector<Id> want_sel;
    std::optional<Id> want_anchor;
    board::GridClickResult want = board::GridClickResult::Selected;
  };
  // The first flag is Ctrl, the second Shift.
  const board::PointerModifiers plain{}, ctrl{true, false}, shift{false, true}, both{true, true};
  const Case cases[] = {
      {"plain click selects alone", {L[1], L[2]}, L[1], L[5], 1, plain, {L[5]}, L[5]},
      {"Ctrl adds at the end", {L[1]}, L[1], L[5], 1, ctrl, {L[1], L[5]}, L[5]},
      {"Ctrl on the only selected card empties the selection but anchors it",
       {L[4]},
       L[4],
       L[4],
       1,
       ctrl,
       {},
       L[4]},
      {"Ctrl is tested before Shift", {L[1]}, L[1], L[3], 1, both, {L[1], L[3]}, L[3]},
      {"Shift from anchor 7 to 3 selects 3..7 in layout order",
       {L[7]},
       L[7],
       L[3],
       1,
       shift,
       {L[3], L[4], L[5], L[6], L[7]},
       L[7]},
      {"Shift then to 9 selects 7..9 from the same anchor",
       {L[3], L[4]},
       L[7],
       L[9],
       1,
       shift,
       {L[7], L[8], L[9]},
       L[7]},
      {"Shift without anchor acts as a plain click",
       {L[1]},
       std::nullopt,
       L[3],
       1,
       shift,
       {L[3]},
       L[3]},
      {"Shift from an anchor no longer shown acts as a plain click",
       {L[1]},
       gone,
       L[3],
       1,
       shift,
       {L[3]},
       L[3]},
      {"double click in a group keeps only that card and opens it",
       {L[1], L[2], L[3]},
       L[1],
       L[2],
       2,
       plain,
       {L[2]},
       L[2],
       board::GridClickResult::Open},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call changes both in place, so each case works on copies.
    std::vector<Id> sel = c.sel;
    std::optional<Id> anchor = c.anchor;
    EXPECT_EQ(board::grid_card_click(sel, anchor, &L, c.clicked, c.count, c.mods), c.want);
    EXPECT_EQ(sel, c.want_sel);
    EXPECT_EQ(anchor, c.want_anchor);
  }
  // Without a layout Shift acts as a plain click.
  std::vector<Id> sel{L[1]};
  std::optional<Id> anchor = L[1];
  // An anchor alone is not enough for a range: which cards lie between it and the click comes from
  // the layout.
  board::grid_card_click(sel, anchor, nullptr, L[3], 1, shift);
  EXPECT_EQ(sel, std::vector<Id>{L[3]});
}

TEST(Marquee, SelectsWhatTheBandOverlapsAfterItsBase) {
  const std::vector<Id> L = make_ids(4);
  const std::vector<std::pair<Id, Bounds>> rects = {
      {L[0], {0, 0, 100, 100}},
      {L[1], {120, 0, 100, 100}},
      {L[2], {240, 0, 100, 100}},
      {L[3], {0, 120, 100, 100}},
  };
  struct Case {
    const char* name;
    board::Marquee m;
    std::vector<Id> want;
  };
  // The first band spans x from 50 to 130. The first card ends at 100 and the second starts at
  // 120, so both overlap, while the fourth is there only through the base. The band from 100 to
  // 120 just fills the gap between two cards.
  const Case cases[] = {
      {"over two cards, base first", {{L[3]}, {50, 50}, {130, 60}}, {L[3], L[0], L[1]}},
      {"drawn backwards", {{}, {130, 60}, {50, 50}}, {L[0], L[1]}},
      {"touching an edge does not count", {{}, {100, 0}, {120, 50}}, {}},
      {"a base card under the band is not repeated", {{L[1]}, {50, 50}, {130, 60}}, {L[1], L[0]}},
  };
  for (const Case& c : cases) EXPECT_EQ(board::marquee_selection(c.m, rects), c.want) << c.name;

  // 3 and 2 points do not count, so the two distances are not summed; 4 points along one axis are
  // enough, in either direction.
  EXPECT_FALSE(board::marquee_moved_enough({{}, {0, 0}, {3, 2}}));
  EXPECT_TRUE(board::marquee_moved_enough({{}, {0, 0}, {4, 1}}));
  EXPECT_TRUE(board::marquee_moved_enough({{}, {0, 0}, {0, -4}}));
}

TEST(Marquee, PressOnACardEdge) {
  const std::vector<std::pair<Id, Bounds>> rects = {{Id::random(), {10, 10, 100, 100}}};
  EXPECT_TRUE(board::point_on_item({10, 10}, rects));    // left and top edges belong to the card
  EXPECT_FALSE(board::point_on_item({110, 50}, rects));  // the right edge does not
  EXPECT_FALSE(board::point_on_item({50, 110}, rects));
}

}  // namespace
