#include "board/canvas_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "support/fake_board_host.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::testing_support;

namespace {

class CanvasOpsTest : public ::testing::Test {
 protected:
  FakeHost host;
  Id b = host.add_board("Moodboard");
  std::vector<Id> squares;

  void SetUp() override {
    for (int i = 0; i < 5; ++i) squares.push_back(host.add_card(b, ItemKind::Image, i, 800, 800));
    host.show(board::MainView::board_view(b));
  }
  // A frame of the body for a 1280 x 840 window.
  void frame() {
    BoardBody body(host.ctl);
    body.resize(1280, 780);
    body.sync(1280, 840);
  }
  const CanvasRect& rect(const Id& id) { return *host.lib.item(id)->canvas; }
};

TEST_F(CanvasOpsTest, SwitchingToCanvasPlacesItemsInOneUndoableStep) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  ASSERT_EQ(host.steps().size(), 1u);
  EXPECT_EQ(host.steps()[0].label, "Change Layout");
  EXPECT_EQ(host.lib.board(b)->layout, BoardLayout::Canvas);
  for (size_t i = 0; i < squares.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rect(squares[i]).x, 256.0f * float(i));
    EXPECT_EQ(rect(squares[i]).w, 240);
    EXPECT_EQ(rect(squares[i]).h, 240);
    EXPECT_EQ(rect(squares[i]).z, int64_t(i) + 1);
  }
  ASSERT_TRUE(host.undo());
  EXPECT_EQ(host.lib.board(b)->layout, BoardLayout::Grid);
  for (const Id& id : squares) EXPECT_FALSE(host.lib.item(id)->canvas);

  // Switching to the layout the board already has records nothing.
  host.ctl.set_board_layout(b, BoardLayout::Grid);
  EXPECT_TRUE(host.steps().empty());
}

TEST_F(CanvasOpsTest, SwitchingCancelsADragAndAFailedSaveIsShown) {
  // A resize under way (a card keeps its canvas place on rows too).
  host.lib.items.at(squares[0]).mut().canvas = CanvasRect{0, 0, 100, 100, 1};
  host.ctl.start_canvas_resize(squares[0], {0, 0}, false);
  ASSERT_TRUE(std::holds_alternative<board::CanvasResize>(host.ctl.canvas_drag()));
  std::filesystem::remove(store::board_json_path(host.lib.root, b));
  std::filesystem::create_directories(store::board_json_path(host.lib.root, b) / "x");
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(host.ctl.canvas_drag()));
  EXPECT_EQ(host.lib.board(b)->layout, BoardLayout::Grid);
  ASSERT_EQ(host.errors.size(), 1u);
}

TEST_F(CanvasOpsTest, FirstFrameOfACanvasStoresAFittedView) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.prefs_dirty = false;
  frame();
  ASSERT_TRUE(host.views.count(b));
  EXPECT_TRUE(host.prefs_dirty);
  // Before the first paint the viewport is the window below the header: 1280 x 690.
  EXPECT_EQ(
      host.views[b],
      board::fit_canvas(std::vector<CanvasRect>{rect(squares[0]), rect(squares[4])}, 1280, 690));
  // A stored view is kept as it is.
  host.views[b] = board::View{7, 8, 2};
  frame();
  EXPECT_EQ(host.views[b], (board::View{7, 8, 2}));
}

TEST_F(CanvasOpsTest, TidyUpLaysEveryCardOutAgainAndForgetsTheView) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.lib.items.at(squares[0]).mut().canvas = CanvasRect{5000, 5000, 10, 10, 99};
  host.views[b] = board::View{1, 1, 1};
  host.ctl.tidy_up_canvas();
  ASSERT_EQ(host.steps().size(), 2u);
  EXPECT_EQ(host.steps()[1].label, "Tidy Up");
  EXPECT_EQ(rect(squares[0]).x, 0);
  EXPECT_EQ(rect(squares[0]).z, 1);
  EXPECT_FALSE(host.views.count(b));
  EXPECT_TRUE(host.prefs_dirty);
}

TEST_F(CanvasOpsTest, ZoomCommands) {
  // Rows: the grid zoom moves by the step within 0.6 .. 2.0 and is saved at once.
  std::vector<float> zooms;
  for (int i = 0; i < 8; ++i) {
    host.ctl.zoom_by(0.15f);
    zooms.push_back(host.zoom);
  }
  EXPECT_FLOAT_EQ(zooms[0], 1.15f);
  EXPECT_FLOAT_EQ(zooms.back(), 2.0f);
  for (int i = 0; i < 12; ++i) host.ctl.zoom_by(-0.15f);
  EXPECT_FLOAT_EQ(host.zoom, 0.6f);
  EXPECT_EQ(host.prefs_saved, 20);

  // Canvas: the view zooms about the canvas's centre by 1.225; without a view nothing happens.
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.ctl.zoom_by(0.15f);
  EXPECT_FALSE(host.views.count(b));
  host.views[b] = board::View{0, 0, 1};
  host.ctl.measure_canvas({0, 100, 800, 600});
  host.ctl.zoom_by(0.15f);
  EXPECT_FLOAT_EQ(host.views[b].zoom, 1.225f);
  EXPECT_FLOAT_EQ(host.zoom, 0.6f);  // the grid zoom is left alone
}

TEST_F(CanvasOpsTest, WheelAndPinch) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.ctl.measure_canvas({0, 100, 800, 600});
  host.ctl.on_canvas_scroll({100, 200}, 0, -60, false);  // no view yet: nothing
  EXPECT_FALSE(host.views.count(b));
  host.views[b] = board::View{0, 0, 2};
  host.ctl.on_canvas_scroll({100, 200}, 0, -60, false);
  EXPECT_EQ(host.views[b], (board::View{0, 30, 2}));
  host.ctl.on_canvas_scroll({0, 100}, 0, -60, true);
  EXPECT_NEAR(host.views[b].zoom, 2 * 0.6977f, 0.001f);
  EXPECT_FLOAT_EQ(host.views[b].y, 30);  // the point under the pointer stays
  host.ctl.on_canvas_pinch({0, 100}, 0.5f);
  EXPECT_NEAR(host.views[b].zoom, 2 * 0.6977f * 1.5f, 0.002f);
}

TEST_F(CanvasOpsTest, FilesDroppedOnACanvasStartAtThePointer) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.views[b] = board::View{100, 50, 0.5f};
  host.ctl.measure_canvas({0, 100, 800, 600});
  // (40, 150) in the window is canvas (100 + 40 / 0.5, 50 + 50 / 0.5) = (180, 150).
  host.ctl.on_board_files_dropped({40, 150}, {"/tmp/a.png"});
  ASSERT_EQ(host.added.size(), 1u);
  EXPECT_EQ(host.added[0].second, (std::optional<Point>{Point{180, 150}}));
  // Dropped where a card already has its corner: 24 further right and down.
  host.lib.items.at(squares[0]).mut().canvas = CanvasRect{180, 150, 100, 100, 1};
  host.ctl.on_board_files_dropped({40, 150}, {"/tmp/b.png"});
  bool found = false;
  for (const auto& [id, cow] : host.lib.items) {
    if (cow->title == "b.png") {
      found = true;
      EXPECT_EQ(cow->canvas->x, 204);
      EXPECT_EQ(cow->canvas->y, 174);
    }
  }
  EXPECT_TRUE(found);

  // On rows there is no drop point.
  host.ctl.set_board_layout(b, BoardLayout::Grid);
  host.ctl.on_board_files_dropped({40, 150}, {"/tmp/c.png"});
  EXPECT_FALSE(host.added.back().second);
}

TEST_F(CanvasOpsTest, StoredViewsThatAreNotNumbersAreNeverWrittenBack) {
  host.ctl.set_board_layout(b, BoardLayout::Canvas);
  host.views[b] = board::View{NAN, INFINITY, 0};
  host.ctl.measure_canvas({0, 100, 800, 600});
  host.ctl.zoom_canvas(Point{400, 400}, 2);
  host.ctl.on_canvas_scroll({10, 10}, 5, 5, false);
  const board::View v = host.views[b];
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.zoom));
  EXPECT_GE(v.zoom, 0.1f);
}

}  // namespace
