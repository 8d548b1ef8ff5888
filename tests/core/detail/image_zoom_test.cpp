/*
 * Checks the arithmetic for zooming and moving a picture on the detail stage. The state is an
 * ImageZoom: zoom 1 means fitted, larger values multiply the fitted size, and pan moves the
 * picture from the stage's centre in points. Double click, steps, wheel, pinch and drag change
 * that state within limits, and placed_picture() turns it into a rectangle on the stage. From the
 * zoom and scroll calls, true means the input was taken, even when nothing moved.
 */
#include "tessarine/detail/image_zoom.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace tessarine;

namespace {

// A margin of 24 points on each side leaves 1000 x 750 for a fitted picture.
constexpr Size kStage{1048, 798};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

detail::ImageZoom at(float zoom, Point pan = {}) {
  detail::ImageZoom z;
  z.zoom = zoom;
  z.pan = pan;
  return z;
}

// The picture pixel under a stage point.
Point pixel_under(const detail::ImageZoom& z, Point p, Size picture) {
  // Undoes the placement; one scale serves both axes because the picture keeps its proportions.
  const Bounds placed = detail::placed_picture(z, kStage, picture);
  const float scale = placed.width / picture.width;
  return {(p.x - placed.x) / scale, (p.y - placed.y) / scale};
}

}  // namespace

// The figures of a fitted picture on a stage of 1048 x 798 points.
TEST(ImageZoom, FittedFigures) {
  // Fit is the smaller of 1000 / width and 750 / height, so 4000 x 3000 gives 0.25. The greatest
  // zoom is 8 / fit, here 32, but not under 1: for 60 x 60 it would be 8 / 12.5 = 0.64. A double
  // click goes to one point a pixel, 1 / 0.25 = 4; where that is barely larger than fitted (1.05
  // for the last picture) or smaller, it doubles, up to the greatest zoom.
  const struct {
    const char* name;
    Size picture;
    float fit;
    float max_zoom;
    float double_click_zoom;  // from the fitted picture
    uint32_t percent;         // shown while fitted
    Bounds placed;
  } cases[] = {
      {"a large picture zooms to its own pixel size",
       {4000, 3000},
       0.25f,
       32,
       4,
       25,
       {24, 24, 1000, 750}},
      {"a small picture doubles, capped at eight points a pixel",
       {100, 100},
       7.5f,
       8 / 7.5f,
       8 / 7.5f,
       750,
       {149, 24, 750, 750}},
      {"a tiny picture already beyond eight points a pixel cannot zoom",
       {60, 60},
       12.5f,
       1,
       1,
       1250,
       {149, 24, 750, 750}},
      {"a picture close to its pixel size doubles",
       {1050, 787.5f},
       1000.0f / 1050,
       8.4f,
       2,
       95,
       {24, 24, 1000, 750}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(detail::image_fit(kStage, c.picture), c.fit, 1e-5);
    EXPECT_NEAR(detail::max_image_zoom(kStage, c.picture), c.max_zoom, 1e-4);
    detail::ImageZoom z;
    EXPECT_EQ(detail::zoom_percent(z, kStage, c.picture), c.percent);
    const Bounds placed = detail::placed_picture(z, kStage, c.picture);
    EXPECT_NEAR(placed.x, c.placed.x, 1e-3);
    EXPECT_NEAR(placed.y, c.placed.y, 1e-3);
    EXPECT_NEAR(placed.width, c.placed.width, 1e-3);
    EXPECT_NEAR(placed.height, c.placed.height, 1e-3);
    // A click on the stage's centre. The result is true even for the tiny picture, whose zoom
    // stays 1.
    EXPECT_TRUE(detail::image_double_click(z, {524, 399}, kStage, c.picture));
    EXPECT_NEAR(z.zoom, c.double_click_zoom, 1e-4);
  }
}

TEST(ImageZoom, StepsInAndOutWithinTheLimits) {
  const Size picture{4000, 3000};
  detail::ImageZoom z;
  EXPECT_TRUE(detail::zoom_image_at(z, std::nullopt, detail::kZoomOutStep, kStage, picture));
  EXPECT_EQ(z, detail::ImageZoom{});  // zoom out at fit changes nothing
  std::vector<float> zooms;
  for (int i = 0; i < 10; ++i) {
    // Eight steps of 1.5 give about 25.63; the ninth would give 38.44 and is held at 32, which is
    // 0.25 * 32 = 800 percent.
    detail::zoom_image_at(z, std::nullopt, detail::kZoomInStep, kStage, picture);
    zooms.push_back(z.zoom);
  }
  const std::vector<float> want{1.5f,       2.25f,       3.375f,       5.0625f, 7.59375f,
                                11.390625f, 17.0859375f, 25.62890625f, 32,      32};
  ASSERT_EQ(zooms.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(zooms[i], want[i], want[i] * 1e-5f);
  EXPECT_EQ(detail::zoom_percent(z, kStage, picture), 800u);
  for (int i = 0; i < 20; ++i)
    detail::zoom_image_at(z, std::nullopt, detail::kZoomOutStep, kStage, picture);
  EXPECT_FLOAT_EQ(z.zoom, 1);
  EXPECT_EQ(z.pan, (Point{0, 0}));
  EXPECT_EQ(detail::zoom_percent(at(1.5f), kStage, picture), 38u);  // 37.5, half away from 0
}

TEST(ImageZoom, ZoomKeepsThePointUnderTheAnchor) {
  const Size picture{4000, 3000};
  detail::ImageZoom z;
  const Point click{100, 100};
  const Point before = pixel_under(z, click, picture);
  ASSERT_TRUE(detail::image_double_click(z, click, kStage, picture));
  EXPECT_FLOAT_EQ(z.zoom, 4);
  // The click lies (-424, -299) from the centre. Keeping its pixel in place at four times the size
  // needs a pan of 3 * 424 = 1272 and 3 * 299 = 897.
  EXPECT_EQ(z.pan, (Point{1272, 897}));
  const Point after = pixel_under(z, click, picture);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);

  // Near a corner the clamp wins: the picture's edge stays on the stage's edge.
  z = {};
  // Holding this corner would need a pan of 3 * 524 = 1572, but the limit is (4000 - 1048) / 2 =
  // 1476.
  detail::zoom_image_at(z, Point{0, 0}, 4, kStage, picture);
  const Bounds placed = detail::placed_picture(z, kStage, picture);
  EXPECT_FLOAT_EQ(placed.x, 0);
  EXPECT_FLOAT_EQ(placed.y, 0);

  // A second double click goes back to fit.
  ASSERT_TRUE(detail::image_double_click(z, click, kStage, picture));
  EXPECT_EQ(z, detail::ImageZoom{});
}

TEST(ImageZoom, PanIsClampedToThePicturesEdges) {
  const Size picture{4000, 3000};
  // The limit on each axis is half of what the picture exceeds the stage by, or 0 if it does not.
  // Zoom 4 gives 4000 x 3000 and limits of 1476 and 1101; zoom 1.06 gives 1060 x 795 and limits of
  // 6 and 0.
  const struct {
    const char* name;
    float zoom;
    Point pan;
    Point want;
  } cases[] = {
      {"a fitted picture is always centred", 1, {300, -200}, {0, 0}},
      {"a zoomed picture moves until its edge meets the stage's", 4, {5000, -5000}, {1476, -1101}},
      {"within the limits the pan stays", 4, {-100, 50}, {-100, 50}},
      {"wider than the stage but lower: centred vertically", 1.06f, {100, 100}, {6, 0}},
      {"a pan that is not a number is taken as centred", 4, {kNaN, 3}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail::ImageZoom z = at(c.zoom, c.pan);
    detail::clamp_image_pan(z, kStage, picture);
    EXPECT_NEAR(z.pan.x, c.want.x, 1e-3);
    EXPECT_NEAR(z.pan.y, c.want.y, 1e-3);
  }
}

TEST(ImageZoom, WheelAndPinch) {
  const Size picture{4000, 3000};
  // 1.8221 is e^0.6 and 1.1275 is e^0.12, a fifth of the exponent, so one wheel line counts as 20
  // points.
  EXPECT_NEAR(detail::image_wheel_factor(100), 1.8221f, 1e-4);
  EXPECT_NEAR(detail::image_wheel_factor(detail::wheel_points(1, true)), 1.1275f, 1e-4);
  EXPECT_FLOAT_EQ(detail::wheel_points(7, false), 7);

  detail::ImageZoom z;
  EXPECT_TRUE(detail::image_scroll(z, {524, 399}, 40, -60, false, kStage, picture));
  EXPECT_EQ(z, detail::ImageZoom{});  // scrolling a fitted picture leaves it where it is
  // The flag turns the scroll into a zoom by its vertical distance.
  EXPECT_TRUE(detail::image_scroll(z, {524, 399}, 0, 100, true, kStage, picture));
  EXPECT_NEAR(z.zoom, 1.8221f, 1e-4);
  EXPECT_TRUE(detail::image_scroll(z, {524, 399}, 40, -60, false, kStage, picture));
  EXPECT_EQ(z.pan, (Point{40, -60}));
  EXPECT_TRUE(detail::image_pinch(z, {524, 399}, 0.5f, kStage, picture));
  // A pinch of 0.5 multiplies the zoom by 1 + 0.5.
  EXPECT_NEAR(z.zoom, 1.8221f * 1.5f, 1e-3);

  // A pinch closed all the way (or further) stops at the fitted picture.
  EXPECT_TRUE(detail::image_pinch(z, {524, 399}, -1.5f, kStage, picture));
  EXPECT_EQ(z, detail::ImageZoom{});
}

TEST(ImageZoom, DraggingMovesOnlyAZoomedPicture) {
  const Size picture{4000, 3000};
  detail::ImageZoom z = at(detail::kZoomedIn);  // exactly 1.001 does not count as zoomed in
  detail::image_pointer_down(z, {10, 10});
  EXPECT_FALSE(z.panning);
  EXPECT_FALSE(detail::image_pointer_move(z, {50, 50}, true, kStage, picture));
  EXPECT_EQ(z.pan, (Point{0, 0}));

  z.zoom = 4;
  detail::image_pointer_down(z, {10, 10});
  EXPECT_TRUE(z.panning);
  EXPECT_TRUE(detail::image_pointer_move(z, {60, 30}, true, kStage, picture));
  EXPECT_EQ(z.pan, (Point{50, 20}));
  EXPECT_TRUE(detail::image_pointer_move(z, {5000, 30}, true, kStage, picture));
  // Unlimited, the pan would be 4990 here; the other axis keeps its 20.
  EXPECT_EQ(z.pan, (Point{1476, 20}));
  // The button went up outside the stage: the next move ends the drag and moves nothing.
  EXPECT_FALSE(detail::image_pointer_move(z, {70, 70}, false, kStage, picture));
  EXPECT_FALSE(z.panning);
  EXPECT_EQ(z.pan, (Point{1476, 20}));
  detail::image_pointer_down(z, {0, 0});
  detail::image_pointer_up(z);
  EXPECT_FALSE(z.panning);
}

TEST(ImageZoom, UnknownPictureSizeOrBadInputChangesNothing) {
  const detail::ImageZoom start = at(2, {10, 10});
  // A side that is zero, negative or not a number gives no usable fit, so the calls must refuse
  // before they touch the state.
  for (const Size picture : {Size{0, 300}, Size{300, 0}, Size{kNaN, 300}, Size{-5, 5}}) {
    detail::ImageZoom z = start;
    EXPECT_FALSE(detail::zoom_image_at(z, std::nullopt, 2, kStage, picture));
    EXPECT_FALSE(detail::image_double_click(z, {1, 1}, kStage, picture));
    EXPECT_FALSE(detail::image_scroll(z, {1, 1}, 5, 5, false, kStage, picture));
    EXPECT_FALSE(detail::image_pinch(z, {1, 1}, 0.5f, kStage, picture));
    EXPECT_EQ(z, start);
  }
  detail::ImageZoom z = start;
  EXPECT_FALSE(detail::zoom_image_at(z, std::nullopt, kNaN, kStage, {4000, 3000}));
  EXPECT_EQ(z, start);
  // An anchor that is not a number zooms about the centre instead of spoiling the pan.
  EXPECT_TRUE(detail::zoom_image_at(z, Point{kNaN, 0}, 2, kStage, {4000, 3000}));
  EXPECT_FLOAT_EQ(z.zoom, 4);
  // About the centre the pan grows with the zoom: 10 * 2 = 20.
  EXPECT_EQ(z.pan, (Point{20, 20}));
}

TEST(ImageZoom, TinyStagesStillGiveAPositiveSize) {
  const Size picture{100, 50};
  // Less the margins, these stages have a width of 0 or below. The room is taken as at least 1
  // point, so the fit is 1 / 100 = 0.01.
  for (const Size stage : {Size{48, 48}, Size{0, 0}, Size{10, 400}}) {
    const Bounds placed = detail::placed_picture(detail::ImageZoom{}, stage, picture);
    EXPECT_GT(placed.width, 0);
    EXPECT_GT(placed.height, 0);
    EXPECT_FLOAT_EQ(detail::image_fit(stage, picture), 0.01f);
  }
}
