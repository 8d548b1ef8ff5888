
#include <gtest/gtest.h>

#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "support/fake_board_host.hpp"
#include "tessarine/board/layout_cache.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

const board::PointerModifiers kPlain{}, kCtrl{true, false}, kShift{false, true};

// A canvas board whose view is (0, 0, zoom) on a canvas element at (0, 100).
class CanvasPointerTest : public ::testing::Test {
 protected:
  FakeHost host;
  Id b = host.add_board("Canvas", BoardLayout::Canvas);
  Id A = host.add_card(b, ItemKind::Image, 0, 300, 200, CanvasRect{10, 0, 300, 200, 5});
  Id B = host.add_card(b, ItemKind::Image, 1, 300, 200, CanvasRect{20, 300, 300, 200, 1});
  Id C = host.add_card(b, ItemKind::Note, 2, 0, 0, CanvasRect{30, 600, 300, 200, 3});

  void SetUp() override {
    host.show(board::MainView::board_view(b));
    host.ctl.measure_canvas({0, 100, 1000, 700});
    host.views[b] = board::View{0, 0, 1};
    refresh();
  }
  void refresh() { host.ctl.sync_layout(1000); }
  const CanvasRect& rect(const Id& id) { return *host.lib.item(id)->canvas; }
};

TEST_F(CanvasPointerTest, PressThenClickInsideAGroup) {
  host.sel = {A, B, C};
  host.ctl.on_canvas_item_pointer_down(B, {50, 450}, kPlain);
  EXPECT_EQ(host.sel, (std::vector<Id>{A, B, C}));  // a drag would move all three
  EXPECT_EQ(host.anchor, B);
  host.ctl.on_board_pointer_up();
  host.ctl.on_canvas_item_click(B, 1, kPlain);
  EXPECT_EQ(host.sel, std::vector<Id>{B});
}

TEST_F(CanvasPointerTest, DoubleClickOpensTheCardAlone) {
  host.ctl.on_canvas_item_pointer_down(A, {50, 150}, kPlain);
  host.ctl.on_canvas_item_click(A, 1, kPlain);
  host.ctl.on_canvas_item_pointer_down(A, {50, 150}, kPlain);
  host.ctl.on_canvas_item_click(A, 2, kPlain);
  EXPECT_EQ(host.opened, std::vector<Id>{A});
  EXPECT_EQ(host.sel, std::vector<Id>{A});
  // A click from the keyboard never opens.
  host.ctl.on_canvas_item_click(B, 2, kPlain, false);
  EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(CanvasPointerTest, DragMovesTheSelectionAsOneStep) {
  host.views[b] = board::View{0, 0, 0.5f};
  host.sel = {A, B, C};
  host.ctl.on_canvas_item_pointer_down(A, {100, 200}, kPlain);
  host.ctl.on_canvas_drag_move({150, 225}, host.ctl.canvas_scroll().bounds);
  const auto* move = std::get_if<board::CanvasMove>(&host.ctl.canvas_drag());
  ASSERT_TRUE(move);
  EXPECT_EQ(move->offset, (Point{100, 50}));
  EXPECT_TRUE(host.lib.item(A)->canvas->x == 10);  // nothing written while dragging

  // Leaving the canvas puts the cards back; coming back picks them up again.
  host.ctl.on_canvas_drag_move({1500, 225}, host.ctl.canvas_scroll().bounds);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.ctl.canvas_drag()));
  host.ctl.on_canvas_drag_move({150.2f, 225}, host.ctl.canvas_scroll().bounds);

  host.ctl.move_on_canvas_drop({150.2f, 225});
  host.ctl.on_board_pointer_up();
  host.ctl.on_canvas_item_click(A, 1, kPlain);  // ends the drag: ignored
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Move");
  EXPECT_EQ(rect(A).x, 110);  // 100.4 rounded
  EXPECT_EQ(rect(B).x, 120);
  EXPECT_EQ(rect(C).x, 130);
  EXPECT_EQ(rect(B).z, 6);  // old order B 1, C 3, A 5 on top of the highest, 5
  EXPECT_EQ(rect(C).z, 7);
  EXPECT_EQ(rect(A).z, 8);
  EXPECT_EQ(host.sel.size(), 3u);  // the click after the drag changed nothing
  EXPECT_FALSE(host.ctl.press_point());
}

TEST_F(CanvasPointerTest, ResizeIsOneStepOnlyWhenItChanged) {
  host.views[b] = board::View{0, 0, 0.5f};
  host.ctl.start_canvas_resize(A, {300, 300}, false);
  host.ctl.on_board_pointer_up();  // pressed and released without moving
  EXPECT_TRUE(host.steps().empty());

  host.ctl.start_canvas_resize(A, {300, 300}, false);
  host.ctl.on_board_pointer_move({450, 300}, true);
  EXPECT_EQ(std::get<board::CanvasResize>(host.ctl.canvas_drag()).current.w, 600);
  EXPECT_EQ(rect(A).w, 300);  // drawn, not written
  host.ctl.on_board_pointer_up();
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Resize");
  EXPECT_EQ(rect(A).w, 600);
  EXPECT_EQ(rect(A).h, 400);
  EXPECT_EQ(rect(A).z, 6);  // raised
}

TEST_F(CanvasPointerTest, MovingWithoutTheButtonCancelsADrag) {
  host.ctl.start_canvas_resize(A, {300, 300}, false);
  host.ctl.on_board_pointer_move({450, 300}, true);
  host.ctl.on_board_pointer_move({460, 300}, false);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.ctl.canvas_drag()));
  host.ctl.on_board_pointer_up();
  EXPECT_TRUE(host.steps().empty());
}

TEST_F(CanvasPointerTest, RubberBand) {
  // Screen rects: A (10, 100)-(310, 300), B (20, 400)-(320, 600), C (30, 700)-(330, 900).
  host.sel = {C};
  host.ctl.start_marquee({15, 150}, kPlain);  // on a card: the press belongs to it
  EXPECT_FALSE(host.ctl.marquee());
  host.ctl.start_marquee({310, 150}, kShift);  // A's right edge is outside A
  ASSERT_TRUE(host.ctl.marquee());
  host.ctl.on_board_pointer_move({5, 450}, true);
  EXPECT_EQ(host.sel, (std::vector<Id>{C, B, A}));  // the base, then by stacking order
  host.ctl.on_board_pointer_up();
  host.ctl.on_board_background_click(kPlain);
  EXPECT_EQ(host.sel.size(), 3u);  // the click that ended the band is swallowed

  // A band of 3 x 2 selects nothing and its click clears the selection.
  host.ctl.start_marquee({600, 150}, kPlain);
  host.ctl.on_board_pointer_move({603, 152}, true);
  EXPECT_EQ(host.sel.size(), 3u);
  host.ctl.on_board_pointer_up();
  host.ctl.on_board_background_click(kPlain);
  EXPECT_TRUE(host.sel.empty());
  EXPECT_FALSE(host.ctl.marquee_moved());
}

TEST_F(CanvasPointerTest, BackgroundClickWithModifiersKeepsTheSelection) {
  host.sel = {A};
  host.anchor = A;
  host.ctl.on_board_background_click(kCtrl);
  EXPECT_EQ(host.sel, std::vector<Id>{A});
  host.ctl.on_board_background_click(kCtrl, false);  // from the keyboard: plain
  EXPECT_TRUE(host.sel.empty());
  EXPECT_EQ(host.anchor, A);
}

TEST(RowsPointer, ScreenRectsAndBandOverRows) {
  FakeHost host;
  const Id b = host.add_board();
  std::vector<Id> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(host.add_card(b, ItemKind::Image, i, 1000, 1000));
  host.show(board::MainView::board_view(b));
  host.ctl.sync_layout(1076);  // layout width 1000: four squares of 210 fit, the fifth fills
  host.ctl.measure_grid({0, 150, 1076, 400}, 0);
  const auto rects = host.ctl.item_screen_rects();
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].second.x, 32);   // the list's left padding
  EXPECT_EQ(rects[0].second.y, 150);  // no top padding
  // Rows more than 400 below the visible part are left out.
  for (const auto& [id, r] : rects) EXPECT_LE(r.y, 150 + 400 + 400);
  EXPECT_LT(rects.size(), ids.size());

  host.ctl.start_marquee({5, 155}, {});
  host.ctl.on_board_pointer_move({40, 160}, true);
  EXPECT_EQ(host.sel, std::vector<Id>{ids[0]});
  host.ctl.on_board_pointer_up();
  // Presses on other views start no band.
  host.show(board::MainView::trash());
  host.ctl.start_marquee({5, 155}, {});
  EXPECT_FALSE(host.ctl.marquee());
}

TEST(GridOps, ReorderByDrop) {
  FakeHost host;
  const Id b = host.add_board();
  const Id A = host.add_card(b, ItemKind::Note, 1), B = host.add_card(b, ItemKind::Note, 2),
           C = host.add_card(b, ItemKind::Note, 3);
  host.sort_order = query::SortOrder::Title;

  host.show(board::MainView::all_items());
  host.ctl.reorder_on_drop(A, {{C}, nullptr});
  EXPECT_TRUE(host.steps().empty());
  EXPECT_EQ(host.sort_order, query::SortOrder::Title);

  host.show(board::MainView::board_view(b));
  host.ctl.reorder_on_drop(A, {{A, C}, nullptr});  // onto one of the dragged cards
  EXPECT_TRUE(host.steps().empty());
  EXPECT_EQ(host.sort_order, query::SortOrder::Title);

  host.ctl.reorder_on_drop(A, {{C}, nullptr});
  EXPECT_EQ(host.sort_order, query::SortOrder::Custom);
  EXPECT_EQ(host.prefs_saved, 1);
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Reorder");
  EXPECT_EQ(host.lib.item(C)->order, 0);

  host.ctl.reorder_on_drop(B, {{Id::random()}, nullptr});
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "item not found");

  host.search = "x";
  EXPECT_FALSE(host.ctl.grid_accepts_drop());
  host.search.clear();
  EXPECT_TRUE(host.ctl.grid_accepts_drop());
}

TEST(GridOps, ClicksOpenOnDoubleClick) {
  FakeHost host;
  const Id b = host.add_board();
  const Id A = host.add_card(b, ItemKind::Note, 1), B = host.add_card(b, ItemKind::Note, 2);
  host.show(board::MainView::board_view(b));
  host.sel = {A, B};
  host.ctl.on_grid_card_click(B, 2, {});
  EXPECT_EQ(host.sel, std::vector<Id>{B});
  EXPECT_EQ(host.opened, std::vector<Id>{B});
  host.ctl.on_grid_card_click(A, 1, {true, false}, false);  // from the keyboard: plain
  EXPECT_EQ(host.sel, std::vector<Id>{A});
}

}  // namespace
