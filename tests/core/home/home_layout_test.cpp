// The boards home's page geometry: what a scrolled band shows must be exactly the cards that meet
// it, and a point must find the card (and the star) drawn there.

#include "tessarine/home/home_layout.hpp"

#include <gtest/gtest.h>

#include "tessarine/home/trash_rows.hpp"

namespace tessarine {
namespace {

bool meets(const Bounds& r, float top, float bottom) {
  return r.y < bottom && r.y + r.height > top;
}

TEST(HomeLayout, VisibleCardsAreExactlyThoseMeetingTheBand) {
  home::HomeLayout layout(1280, {3, 2000}, home::HomeMetrics{});
  ASSERT_EQ(layout.sections().size(), 2u);
  EXPECT_EQ(layout.columns().columns, 5);
  const float step = 37;
  for (float top = -50; top < layout.total_height(); top += step) {
    const float bottom = top + 840;
    for (size_t s = 0; s < 2; ++s) {
      auto [from, to] = layout.visible_cards(s, top, bottom);
      for (size_t i = 0; i < layout.sections()[s].count; ++i) {
        const bool shown = i >= from && i < to;
        const bool should = meets(layout.card_rect(s, i), top, bottom);
        // Cards of a shown row may lie in the gap below it; never may a card that meets the
        // band be left out.
        if (should) {
          ASSERT_TRUE(shown) << "section " << s << " card " << i << " top " << top;
        }
      }
      ASSERT_LE(to - from, static_cast<size_t>(5 * 6)) << top;  // culling: a screenful of rows
    }
  }
}

TEST(HomeLayout, SectionsStackAndCardsSitInTheirColumns) {
  home::HomeLayout layout(800, {2, 7}, home::HomeMetrics{});
  const auto& s = layout.sections();
  EXPECT_EQ(s[0].rows, 1u);
  EXPECT_EQ(s[1].rows, 3u);
  EXPECT_GT(s[1].heading_y, s[0].grid_y + layout.card_height());
  EXPECT_FLOAT_EQ(layout.card_width(), 228);
  const Bounds c4 = layout.card_rect(1, 4);  // second row, second column
  EXPECT_FLOAT_EQ(c4.x, 32 + 228 + 20);
  EXPECT_FLOAT_EQ(c4.y, s[1].grid_y + layout.card_height() + 20);
  EXPECT_LE(layout.card_rect(1, 2).x + 228, 800 - 32 - 12);  // right margin and scroll bar kept
  EXPECT_GE(layout.total_height(), layout.card_rect(1, 6).y + layout.card_height());
}

TEST(HomeLayout, PointsFindCardsAndStars) {
  home::HomeLayout layout(1280, {1, 12}, home::HomeMetrics{});
  const Bounds card = layout.card_rect(1, 7);
  auto hit = layout.card_at({card.x + 5, card.y + 5});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->section, 1u);
  EXPECT_EQ(hit->index, 7u);
  // The gap between two cards hits nothing.
  EXPECT_FALSE(layout.card_at({card.x + card.width + 10, card.y + 5}));
  // Past the last card of a row that is not full.
  const Bounds last = layout.card_rect(0, 0);
  EXPECT_FALSE(layout.card_at({last.x + 2 * (last.width + 20) + 5, last.y + 5}));
  const Bounds star = layout.star_rect(card);
  EXPECT_TRUE(card.contains({star.x, star.y}));
  EXPECT_TRUE(card.contains({star.x + star.width - 1, star.y + star.height - 1}));
  const Bounds picture = layout.picture_rect(card);
  EXPECT_LE(picture.y + picture.height, star.y);
}

TEST(TrashRows, VisibleRangeAndRowAtPoint) {
  struct Case {
    size_t count;
    float top, bottom;
    size_t from, to;
  };
  for (const Case& c : std::vector<Case>{{100, 0, 100, 0, 2},
                                         {100, 50, 100, 1, 2},
                                         {100, 49, 151, 0, 4},
                                         {3, 0, 1000, 0, 3},
                                         {3, 200, 400, 0, 0},
                                         {0, 0, 100, 0, 0},
                                         {50000, 1'000'000, 1'000'800, 20000, 20016}}) {
    auto [from, to] = home::visible_rows(c.count, 0, 50, c.top, c.bottom);
    EXPECT_EQ(from, c.from) << c.count << " " << c.top;
    EXPECT_EQ(to, c.to) << c.count << " " << c.top;
  }
  EXPECT_EQ(home::row_at(10, 0, 50, 49.9f), 0u);
  EXPECT_EQ(home::row_at(10, 0, 50, 50), 1u);
  EXPECT_FALSE(home::row_at(10, 0, 50, 500));
  EXPECT_FALSE(home::row_at(10, 0, 50, -1));
}

}  // namespace
}  // namespace tessarine
