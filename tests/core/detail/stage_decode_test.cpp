/*
 * Checks the two functions that choose how large a picture is decoded for the stage. The first
 * table pins the longer side to decode for a fitted picture at a given screen ratio; the second
 * feeds that side to needs_full_decode, so both must agree on what a fitted decode already shows.
 */
#include "tessarine/detail/stage_decode.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tessarine;
using namespace tessarine::detail;

namespace {

// The expected sides fit pictures into 1000 by 750, 48 less than the stage each way: 3000 by 6000
// fits at 750 / 6000 = 1/8, so its longer side becomes 750.
constexpr Size kStage{1048, 798};

detail::ImageZoom zoomed(float zoom) {
  detail::ImageZoom z;
  z.zoom = zoom;
  return z;
}

}  // namespace

TEST(StageDecode, FittedSideFollowsTheStageAndTheScreen) {
  struct Case {
    const char* what;
    Size picture;
    float ratio;
    uint32_t side;
  };
  const std::vector<Case> cases = {
      {"24 megapixels on a plain screen", {6000, 4000}, 1, 1000},  // fit 1/6
      {"the same on a doubled screen", {6000, 4000}, 2, 2000},
      {"a fractional ratio rounds up", {4000, 3000}, 1.25f, 1250},
      {"never above the picture's own side", {100, 100}, 2, 100},
      {"a tall picture by its height", {3000, 6000}, 1, 750},
      {"unknown size", {0, 3000}, 1, 1},
      {"a ratio that is not a number counts as 1", {4000, 3000}, std::nanf(""), 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fitted_decode_side(kStage, c.picture, c.ratio), c.side);
  }
}

TEST(StageDecode, FullResolutionOnlyWhenTheZoomShowsMore) {
  struct Case {
    const char* what;
    Size picture;
    float ratio;
    float zoom;
    bool full;
  };
  const std::vector<Case> cases = {
      {"fitted", {6000, 4000}, 1, 1, false},
      {"fitted on a doubled screen", {6000, 4000}, 2, 1, false},
      {"the step in", {6000, 4000}, 1, 1.5f, true},
      {"just above fit, within the rounding", {6000, 4000}, 1, 1.0003f, false},
      {"a small picture's decode is already full", {100, 100}, 1, 1.06f, false},
      {"a picture shown at its pixel size already", {1000, 750}, 1, 1, false},
      {"unknown size", {0, 0}, 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken from the function above, not typed in: 6000 by 4000 gives 1000, so zoom 1.5 wants 1500
    // and needs more, while 1.0003 wants 1000.3 and does not.
    const uint32_t side = fitted_decode_side(kStage, c.picture, c.ratio);
    EXPECT_EQ(needs_full_decode(zoomed(c.zoom), kStage, c.picture, c.ratio, side), c.full);
  }
}
