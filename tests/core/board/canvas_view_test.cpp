/*
 * Checks the arithmetic of the canvas view, which is the canvas point at the top left corner plus
 * a zoom. Points go from window to canvas and back through it, and zooming, panning and fitting
 * each return a new view. The zoom stays between 0.1 and 4. Much of the file feeds in zeros,
 * infinities and values that are not numbers, because one such result would carry over into each
 * view computed from it.
 */
#include "tessarine/board/canvas_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tessarine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool finite(const board::View& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.zoom);
}

TEST(CanvasView, ConversionsAreInverse) {
  const board::View view{100, -50, 2};
  const Point origin{10, 150};
  // 100 + (210 - 10) / 2 = 200 and -50 + (350 - 150) / 2 = 50.
  const Point c = board::window_to_canvas(view, origin, {210, 350});
  EXPECT_EQ(c, (Point{200, 50}));
  // The way back gives a point relative to the canvas element, so it is the window point less the
  // origin: (210 - 10, 350 - 150).
  EXPECT_EQ(board::canvas_to_element(view, c), (Point{200, 200}));
}

TEST(CanvasView, ZoomIsClampedAndKeepsTheAnchor) {
  struct Case {
    const char* name;
    board::View view;
    std::optional<Point> anchor;
    float factor;
    board::View want;
  };
  // The bounds start at y 100, so the anchor (200, 300) is (200, 200) inside the element. At zoom
  // 1 it lies over canvas point (200, 200); at zoom 2 the corner must be 200 - 200 / 2 = 100 on
  // both axes to keep it there.
  const Bounds bounds{0, 100, 800, 600};
  const Case cases[] = {
      {"zoom about an anchor keeps the canvas point under it",
       {0, 0, 1},
       Point{200, 300},
       2,
       {100, 100, 2}},
      {"in from 3.5 stops at 4", {0, 0, 3.5f}, Point{0, 100}, 1.225f, {0, 0, 4}},
      {"out from 0.12 stops at 0.1", {0, 0, 0.12f}, Point{0, 100}, 0.5f, {0, 0, 0.1f}},
      {"without anchor the centre of the bounds stays", {0, 0, 1}, std::nullopt, 2, {200, 150, 2}},
      {"a factor of 0 changes nothing", {5, 5, 1}, std::nullopt, 0, {5, 5, 1}},
      {"a factor that is not a number changes nothing", {5, 5, 1}, std::nullopt, kNaN, {5, 5, 1}},
  };
  // When the zoom hits a limit, the corner has to follow from the limited zoom, or the anchor
  // would slip. The two limit cases anchor at the corner of the bounds, so only the zoom changes
  // in them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const board::View got = board::zoom_view(c.view, bounds, c.anchor, c.factor);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
    EXPECT_FLOAT_EQ(got.zoom, c.want.zoom);
  }
}

TEST(CanvasView, ZoomInStepsFromHundredPercent) {
  board::View view;
  std::vector<int> labels;
  for (int i = 0; i < 8; ++i) {
    view = board::zoom_view(view, {0, 0, 800, 600}, std::nullopt, 1 + 1.5f * 0.15f);
    labels.push_back(int(std::round(view.zoom * 100)));
  }
  // Each step multiplies by 1.225. The seventh would give about 414 and is held at 400, where the
  // eighth stays.
  EXPECT_EQ(labels, (std::vector<int>{123, 150, 184, 225, 276, 338, 400, 400}));
  for (int i = 0; i < 30; ++i)
    view = board::zoom_view(view, {0, 0, 800, 600}, std::nullopt, 1 - 1.5f * 0.15f);
  // Each step out multiplies by 0.775, so the floor is reached after 15 of the 30 steps and holds
  // for the rest.
  EXPECT_FLOAT_EQ(view.zoom, 0.1f);
}

TEST(CanvasView, WheelPansAgainstTheDeltaAndZoomsWithCtrl) {
  // Three lines up are 60 window points; at zoom 2 that is 30 canvas units.
  const board::View panned = board::pan_view({10, 20, 2}, 0, -3 * 20.0f);
  EXPECT_FLOAT_EQ(panned.x, 10);
  EXPECT_FLOAT_EQ(panned.y, 50);
  EXPECT_NEAR(board::wheel_zoom_factor(-60), 0.698f, 0.001f);
  // One delta that is not a number cancels the whole movement, even though the other is usable.
  EXPECT_EQ(board::pan_view({1, 2, 1}, kNaN, 5), (board::View{1, 2, 1}));
}

TEST(CanvasView, StoredViewsAreMadeUsable) {
  struct Case {
    board::View stored;
    board::View want;
  };
  const Case cases[] = {
      {{3, 4, 0}, {3, 4, 0.1f}},  // zoom 0 from a preferences file
      {{3, 4, -2}, {3, 4, 0.1f}},      {{3, 4, 9}, {3, 4, 4}},
      {{kNaN, kInf, kNaN}, {0, 0, 1}}, {{3, 4, kInf}, {3, 4, 4}},
  };
  // Each part is repaired by itself: a place that is not finite becomes 0, a zoom that is not a
  // number becomes 1, and other zooms go to the nearer limit, infinity included.
  for (const Case& c : cases) EXPECT_EQ(board::usable_view(c.stored), c.want);
  // Zooming and panning a view stored with zoom 0 gives numbers, never infinity.
  EXPECT_TRUE(finite(board::zoom_view({0, 0, 0}, {0, 0, 800, 600}, Point{400, 300}, 2)));
  // Panning divides by the zoom, so a stored 0 has to be replaced before the division.
  EXPECT_TRUE(finite(board::pan_view({0, 0, 0}, 10, 10)));
}

TEST(CanvasView, ViewportFallsBackBeforeTheFirstPaint) {
  // Without usable bounds the area is guessed from the window: 150 is kept free at the top,
  // leaving 840 - 150 = 690.
  EXPECT_EQ(board::canvas_viewport({0, 0, 0, 0}, 1280, 840), (Bounds{0, 150, 1280, 690}));
  // A width of 1 counts as not painted yet. The height left would be 300 - 150 = 150, but the
  // fallback never goes below 200.
  EXPECT_EQ(board::canvas_viewport({0, 0, 1, 500}, 1280, 300), (Bounds{0, 150, 1280, 200}));
  EXPECT_EQ(board::canvas_viewport({0, 120, 1000, 700}, 1280, 840), (Bounds{0, 120, 1000, 700}));
}

TEST(CanvasView, FitShowsAllCards) {
  struct Case {
    const char* name;
    std::vector<CanvasRect> rects;
    board::View want;
  };
  const Case cases[] = {
      {"one card is never fitted above 100 %", {{0, 0, 400, 300, 1}}, {-300, -200, 1}},
      {"tall content starts 32 below the top",
       {{0, 0, 3000, 100, 1}, {0, 4900, 100, 100, 2}},
       {0 - (1000 / 0.312f - 3000) * 0.5f, -32 / 0.312f, 0.312f}},
      {"no cards", {}, {0, 0, 1}},
      {"a card with places that are not numbers is left out",
       {{0, 0, 400, 300, 1}, {kNaN, kNaN, 10, 10, 2}, {kInf, 0, 10, 10, 3}},
       {-300, -200, 1}},
      {"only cards that are not numbers", {{kNaN, 0, 10, 10, 1}}, {0, 0, 1}},
      {"a card far beyond any place a hand reaches is left out",
       {{0, 0, 400, 300, 1}, {1e38f, -1e38f, 1e38f, 1e38f, 2}, {-3e38f, 0, 3e38f, 5, 3}},
       {-300, -200, 1}},
  };
  // The zoom comes from the width with 32 free on both sides: (1000 - 64) / 3000 = 0.312. The
  // height of 5000 does not lower it, so tall content starts at the top and runs on below. The
  // small card would allow more than 1, stays at 1 and is centred: 200 - 500 = -300 and 150 - 350
  // = -200.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const board::View got = board::fit_canvas(c.rects, 1000, 700);
    EXPECT_FLOAT_EQ(got.x, c.want.x);
    EXPECT_FLOAT_EQ(got.y, c.want.y);
    EXPECT_FLOAT_EQ(got.zoom, c.want.zoom);
  }
}

TEST(CanvasView, FitOfEnormousCardsStaysFinite) {
  const std::vector<CanvasRect> rects = {{-3e38f, -3e38f, 1, 1, 1},
                                         {3e38f, 3e38f, 1, 1, 2}};  // their span overflows
  // The span would be 6e38, above the largest float of about 3.4e38, and so infinite.
  const board::View got = board::fit_canvas(rects, 1000, 700);
  EXPECT_TRUE(finite(got));
  EXPECT_FLOAT_EQ(got.zoom, 1.0f) << "left out, as if there were no cards";

  // At the limit a card still counts, and the span of two of them stays finite.
  const std::vector<CanvasRect> wide = {{-board::kFitLimit, 0, 10, 10, 1},
                                        {board::kFitLimit - 10, 0, 10, 10, 2}};
  const board::View far = board::fit_canvas(wide, 1000, 700);
  EXPECT_TRUE(finite(far));
  // Content this wide asks for a zoom below the floor, so the fit stops at 0.1.
  EXPECT_FLOAT_EQ(far.zoom, 0.1f);
}

}  // namespace
