#include <gtest/gtest.h>

#include "tessarine/palette/picture_palette.hpp"

using namespace tessarine;

namespace {
// A width x height picture whose first `split` columns are `left` and the rest `right`.
std::vector<palette::Rgb> columns(uint32_t width, uint32_t height, uint32_t split,
                                  palette::Rgb left, palette::Rgb right) {
  std::vector<palette::Rgb> px;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) px.push_back(x < split ? left : right);
  return px;
}
const palette::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};
}  // namespace

TEST(Palette, TwoColourColumnsGiveBothMostCoveredFirst) {
  auto px = columns(64, 64, 48, kRed, kBlue);
  EXPECT_EQ(palette::palette_hex(palette::extract_palette(px)),
            (std::vector<std::string>{"FF0000", "0000FF"}));
}

TEST(Palette, FlatPictureGivesOneColourAndEmptyGivesNone) {
  EXPECT_EQ(palette::palette_hex(palette::extract_palette(
                std::vector<palette::Rgb>(4096, palette::Rgb{10, 11, 12}))),
            (std::vector<std::string>{"0A0B0C"}));
  EXPECT_TRUE(palette::extract_palette({}).empty());
}

TEST(Palette, NearDuplicatesAreDroppedBelowDistance900) {
  // 29^2 = 841 < 900: merged into the more populous one; 30^2 = 900 keeps both.
  for (auto [delta, expected] : {std::pair{29, 1u}, std::pair{30, 2u}}) {
    auto px = columns(10, 10, 6, palette::Rgb{100, 100, 100},
                      palette::Rgb{static_cast<uint8_t>(100 + delta), 100, 100});
    auto palette = palette::extract_palette(px);
    ASSERT_EQ(palette.size(), expected) << delta;
    EXPECT_EQ(palette[0], (palette::Rgb{100, 100, 100}));
  }
}

TEST(Palette, NeverMoreThanFiveColours) {
  std::vector<palette::Rgb> px;
  for (int i = 0; i < 4096; ++i)
    px.push_back(palette::Rgb{uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13)});
  auto palette = palette::extract_palette(px);
  EXPECT_GE(palette.size(), 1u);
  EXPECT_LE(palette.size(), 5u);
  EXPECT_EQ(palette::extract_palette(px), palette) << "deterministic";
}

TEST(Palette, HelpersMatchTheirDefinitions) {
  EXPECT_EQ(palette::rgb_distance_sq(palette::Rgb{0, 0, 0}, palette::Rgb{255, 255, 255}),
            3 * 255 * 255);
  EXPECT_EQ(palette::largest_channel_range({palette::Rgb{1, 50, 7}, palette::Rgb{3, 10, 9}}), 40);
  EXPECT_EQ(palette::palette_hex({palette::Rgb{255, 8, 0}}), (std::vector<std::string>{"FF0800"}));
}

TEST(FitInto64, ScalesToTheSquareAndEnlargesSmallPictures) {
  struct Case {
    uint32_t w, h, nw, nh;
  } cases[] = {
      {1, 1, 64, 64}, {128, 64, 64, 32}, {640, 10, 64, 1}, {64, 64, 64, 64}, {3, 2, 64, 43}};
  for (auto c : cases) {
    auto out = palette::fit_into_64(std::vector<palette::Rgb>(size_t{c.w} * c.h, kRed), c.w, c.h);
    EXPECT_EQ(out.size(), size_t{c.nw} * c.nh) << c.w << "x" << c.h;
    EXPECT_EQ(out.front(), kRed);
  }
}

TEST(FitInto64, AveragesTheCoveredArea) {
  // 128 columns alternating red/blue shrink to 64 columns of their mean.
  std::vector<palette::Rgb> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 128; ++x) px.push_back(x % 2 ? kBlue : kRed);
  auto out = palette::fit_into_64(px, 128, 2);
  ASSERT_EQ(out.size(), 64u);
  EXPECT_EQ(out[0], (palette::Rgb{128, 0, 128}));
}
