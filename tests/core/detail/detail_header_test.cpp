/*
 * Checks the small decisions behind the detail view's header and first display: where the item
 * stands in the list, where the previous and next arrows lead, and when a preview, a page count, a
 * picture size or zooming is offered. detail_position() finds the item, and step_target() works
 * from that result alone, without the list.
 */
#include "tessarine/detail/detail_header.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tessarine;

TEST(DetailHeader, PositionInTheListAndSteps) {
  const Id a = Id::random(), b = Id::random(), c = Id::random(), other = Id::random();
  const std::vector<Id> three{a, b, c};
  const std::vector<Id> one{a};
  const struct {
    const char* name;
    std::vector<Id> ids;
    Id item;
    // Found or not, index from 0, length of the list. The flag is needed because an item not in
    // the list also has index 0; without it the next arrow would lead to 1.
    detail::DetailPosition want;
    std::optional<size_t> prev, next;
  } cases[] = {
      {"in the middle", three, b, {true, 1, 3}, 0, 2},
      {"the first has no previous", three, a, {true, 0, 3}, std::nullopt, 1},
      {"the last has no next", three, c, {true, 2, 3}, 1, std::nullopt},
      {"the only item: 1 of 1, both arrows off", one, a, {true, 0, 1}, std::nullopt, std::nullopt},
      {"not in the list", three, other, {false, 0, 3}, std::nullopt, std::nullopt},
      {"no list laid out", {}, a, {false, 0, 0}, std::nullopt, std::nullopt},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const detail::DetailPosition got = detail::detail_position(t.ids, t.item);
    EXPECT_EQ(got, t.want);
    EXPECT_EQ(detail::step_target(got, -1), t.prev);
    EXPECT_EQ(detail::step_target(got, +1), t.next);
  }
  // The number counts from 1, so index 2 gives 3.
  EXPECT_EQ(detail::detail_position(three, c).number(), 3u);
}

TEST(DetailHeader, HowAnItemFirstShowsItself) {
  EXPECT_FALSE(detail::note_opens_in_preview(""));
  // The no-break space and the line separator count as blank too.
  EXPECT_FALSE(detail::note_opens_in_preview(" \n\t\u00a0\u2028"));
  EXPECT_TRUE(detail::note_opens_in_preview("\n x"));

  EXPECT_EQ(detail::all_pages_count(0), std::nullopt);  // not counted yet
  EXPECT_EQ(detail::all_pages_count(1), std::nullopt);
  EXPECT_EQ(detail::all_pages_count(2), 2u);

  Item image = Item::create(Id::random(), ItemKind::Image);
  EXPECT_EQ(detail::item_picture_size(image), std::nullopt);
  image.asset = Asset{};
  // With only one side set there is still no size.
  image.asset->width = 1920;
  EXPECT_EQ(detail::item_picture_size(image), std::nullopt);  // not measured yet
  image.asset->height = 1080;
  EXPECT_EQ(detail::item_picture_size(image), (Size{1920, 1080}));

  const Size picture{1920, 1080};
  EXPECT_TRUE(detail::image_zoomable(ItemKind::Image, picture, {800, 600}));
  EXPECT_FALSE(detail::image_zoomable(ItemKind::Image, std::nullopt, {800, 600}));
  EXPECT_FALSE(detail::image_zoomable(ItemKind::Image, Size{0, 1080}, {800, 600}));
  EXPECT_FALSE(detail::image_zoomable(ItemKind::Image, picture, {1, 600}));  // not laid out yet
  EXPECT_FALSE(detail::image_zoomable(ItemKind::Document, picture, {800, 600}));
}
