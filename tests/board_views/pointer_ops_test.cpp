#include "board/pointer_ops.hpp"

#include <gtest/gtest.h>

#include "board/canvas_ops.hpp"
#include "board/grid_ops.hpp"
#include "fake_host.hpp"
#include "tessarine/board/layout_cache.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;

namespace {

const PointerModifiers kPlain{}, kCtrl{true, false}, kShift{false, true};

// A canvas board whose view is (0, 0, zoom) on a canvas element at (0, 100).
class CanvasPointerTest : public ::testing::Test {
 protected:
  FakeHost host;
  Id b = host.board("Canvas", BoardLayout::Canvas);
  Id A = host.item(b, ItemKind::Image, 0, 300, 200, CanvasRect{10, 0, 300, 200, 5});
  Id B = host.item(b, ItemKind::Image, 1, 300, 200, CanvasRect{20, 300, 300, 200, 1});
  Id C = host.item(b, ItemKind::Note, 2, 0, 0, CanvasRect{30, 600, 300, 200, 3});

  void SetUp() override {
    host.show(MainView::board_view(b));
    host.canvas.bounds = {0, 100, 1000, 700};
    host.views[b] = View{0, 0, 1};
    refresh();
  }
  void refresh() {
    LayoutInputs in;
    in.view = host.view_;
    in.revision = host.rev;
    in.content_width = 1000;
    refresh_layout_cache(host.cache, host.sizes, host.lib, in);
  }
  const CanvasRect& rect(const Id& id) { return *host.lib.item(id)->canvas; }
};

TEST_F(CanvasPointerTest, PressThenClickInsideAGroup) {
  host.sel = {A, B, C};
  on_canvas_item_pointer_down(host, B, {50, 450}, kPlain);
  EXPECT_EQ(host.sel, (std::vector<Id>{A, B, C}));  // a drag would move all three
  EXPECT_EQ(host.anchor, B);
  on_board_pointer_up(host);
  on_canvas_item_click(host, B, 1, kPlain);
  EXPECT_EQ(host.sel, std::vector<Id>{B});
}

TEST_F(CanvasPointerTest, DoubleClickOpensTheCardAlone) {
  on_canvas_item_pointer_down(host, A, {50, 150}, kPlain);
  on_canvas_item_click(host, A, 1, kPlain);
  on_canvas_item_pointer_down(host, A, {50, 150}, kPlain);
  on_canvas_item_click(host, A, 2, kPlain);
  EXPECT_EQ(host.opened, std::vector<Id>{A});
  EXPECT_EQ(host.sel, std::vector<Id>{A});
  // A click from the keyboard never opens.
  on_canvas_item_click(host, B, 2, kPlain, false);
  EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(CanvasPointerTest, DragMovesTheSelectionAsOneStep) {
  host.views[b] = View{0, 0, 0.5f};
  host.sel = {A, B, C};
  on_canvas_item_pointer_down(host, A, {100, 200}, kPlain);
  on_canvas_drag_move(host, {150, 225}, host.canvas.bounds);
  auto* move = std::get_if<CanvasMove>(&host.drag);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->offset, (Point{100, 50}));
  EXPECT_TRUE(host.lib.item(A)->canvas->x == 10);  // nothing written while dragging

  // Leaving the canvas puts the cards back; coming back picks them up again.
  on_canvas_drag_move(host, {1500, 225}, host.canvas.bounds);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.drag));
  on_canvas_drag_move(host, {150.2f, 225}, host.canvas.bounds);

  move_on_canvas_drop(host, {150.2f, 225});
  on_board_pointer_up(host);
  on_canvas_item_click(host, A, 1, kPlain);  // ends the drag: ignored
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Move");
  EXPECT_EQ(rect(A).x, 110);  // 100.4 rounded
  EXPECT_EQ(rect(B).x, 120);
  EXPECT_EQ(rect(C).x, 130);
  EXPECT_EQ(rect(B).z, 6);  // old order B 1, C 3, A 5 on top of the highest, 5
  EXPECT_EQ(rect(C).z, 7);
  EXPECT_EQ(rect(A).z, 8);
  EXPECT_EQ(host.sel.size(), 3u);  // the click after the drag changed nothing
  EXPECT_FALSE(host.press);
}

TEST_F(CanvasPointerTest, ResizeIsOneStepOnlyWhenItChanged) {
  host.views[b] = View{0, 0, 0.5f};
  start_canvas_resize(host, A, {300, 300}, false);
  on_board_pointer_up(host);  // pressed and released without moving
  EXPECT_TRUE(host.steps().empty());

  start_canvas_resize(host, A, {300, 300}, false);
  on_board_pointer_move(host, {450, 300}, true);
  EXPECT_EQ(std::get<CanvasResize>(host.drag).current.w, 600);
  EXPECT_EQ(rect(A).w, 300);  // drawn, not written
  on_board_pointer_up(host);
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Resize");
  EXPECT_EQ(rect(A).w, 600);
  EXPECT_EQ(rect(A).h, 400);
  EXPECT_EQ(rect(A).z, 6);  // raised
}

TEST_F(CanvasPointerTest, MovingWithoutTheButtonCancelsADrag) {
  start_canvas_resize(host, A, {300, 300}, false);
  on_board_pointer_move(host, {450, 300}, true);
  on_board_pointer_move(host, {460, 300}, false);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.drag));
  on_board_pointer_up(host);
  EXPECT_TRUE(host.steps().empty());
}

TEST_F(CanvasPointerTest, RubberBand) {
  // Screen rects: A (10, 100)-(310, 300), B (20, 400)-(320, 600), C (30, 700)-(330, 900).
  host.sel = {C};
  start_marquee(host, {15, 150}, kPlain);  // on a card: the press belongs to it
  EXPECT_FALSE(host.band);
  start_marquee(host, {310, 150}, kShift);  // A's right edge is outside A
  ASSERT_TRUE(host.band);
  on_board_pointer_move(host, {5, 450}, true);
  EXPECT_EQ(host.sel, (std::vector<Id>{C, B, A}));  // the base, then by stacking order
  on_board_pointer_up(host);
  on_board_background_click(host, kPlain);
  EXPECT_EQ(host.sel.size(), 3u);  // the click that ended the band is swallowed

  // A band of 3 x 2 selects nothing and its click clears the selection.
  start_marquee(host, {600, 150}, kPlain);
  on_board_pointer_move(host, {603, 152}, true);
  EXPECT_EQ(host.sel.size(), 3u);
  on_board_pointer_up(host);
  on_board_background_click(host, kPlain);
  EXPECT_TRUE(host.sel.empty());
  EXPECT_FALSE(host.band_moved);
}

TEST_F(CanvasPointerTest, BackgroundClickWithModifiersKeepsTheSelection) {
  host.sel = {A};
  host.anchor = A;
  on_board_background_click(host, kCtrl);
  EXPECT_EQ(host.sel, std::vector<Id>{A});
  on_board_background_click(host, kCtrl, false);  // from the keyboard: plain
  EXPECT_TRUE(host.sel.empty());
  EXPECT_EQ(host.anchor, A);
}

TEST(RowsPointer, ScreenRectsAndBandOverRows) {
  FakeHost host;
  const Id b = host.board();
  std::vector<Id> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(host.item(b, ItemKind::Image, i, 1000, 1000));
  host.show(MainView::board_view(b));
  LayoutInputs in;
  in.view = host.view_;
  in.content_width = 1076;  // layout width 1000: four squares of 210 fit, the fifth fills
  refresh_layout_cache(host.cache, host.sizes, host.lib, in);
  host.grid.bounds = {0, 150, 1076, 400};
  host.grid.offset = 0;
  const auto rects = item_screen_rects(host);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].second.x, 32);   // the list's left padding
  EXPECT_EQ(rects[0].second.y, 150);  // no top padding
  // Rows more than 400 below the visible part are left out.
  for (const auto& [id, r] : rects) EXPECT_LE(r.y, 150 + 400 + 400);
  EXPECT_LT(rects.size(), ids.size());

  start_marquee(host, {5, 155}, {});
  on_board_pointer_move(host, {40, 160}, true);
  EXPECT_EQ(host.sel, std::vector<Id>{ids[0]});
  on_board_pointer_up(host);
  // Presses on other views start no band.
  host.show(MainView::trash());
  start_marquee(host, {5, 155}, {});
  EXPECT_FALSE(host.band);
}

TEST(GridOps, ReorderByDrop) {
  FakeHost host;
  const Id b = host.board();
  const Id A = host.item(b, ItemKind::Note, 1), B = host.item(b, ItemKind::Note, 2),
           C = host.item(b, ItemKind::Note, 3);
  host.sort_order = SortOrder::Title;

  host.show(MainView::all_items());
  reorder_on_drop(host, A, {{C}, nullptr});
  EXPECT_TRUE(host.steps().empty());
  EXPECT_EQ(host.sort_order, SortOrder::Title);

  host.show(MainView::board_view(b));
  reorder_on_drop(host, A, {{A, C}, nullptr});  // onto one of the dragged cards
  EXPECT_TRUE(host.steps().empty());
  EXPECT_EQ(host.sort_order, SortOrder::Title);

  reorder_on_drop(host, A, {{C}, nullptr});
  EXPECT_EQ(host.sort_order, SortOrder::Custom);
  EXPECT_EQ(host.prefs_saved, 1);
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Reorder");
  EXPECT_EQ(host.lib.item(C)->order, 0);

  reorder_on_drop(host, B, {{Id::random()}, nullptr});
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "item not found");

  host.search = "x";
  EXPECT_FALSE(grid_accepts_drop(host));
  host.search.clear();
  EXPECT_TRUE(grid_accepts_drop(host));
}

TEST(GridOps, ClicksOpenOnDoubleClick) {
  FakeHost host;
  const Id b = host.board();
  const Id A = host.item(b, ItemKind::Note, 1), B = host.item(b, ItemKind::Note, 2);
  host.show(MainView::board_view(b));
  host.sel = {A, B};
  on_grid_card_click(host, B, 2, {});
  EXPECT_EQ(host.sel, std::vector<Id>{B});
  EXPECT_EQ(host.opened, std::vector<Id>{B});
  on_grid_card_click(host, A, 1, {true, false}, false);  // from the keyboard: plain
  EXPECT_EQ(host.sel, std::vector<Id>{A});
}

}  // namespace
