/*
 * Checks how an item's palette becomes a list of colour families, and how those families are
 * counted and filtered over a library. Single colours come first, then whole palettes with repeats
 * and malformed entries, and last a MemLibrary whose items borrow the assets of items made by
 * with_colors.
 */
#include <gtest/gtest.h>

#include "query_fixture.hpp"
#include "tessarine/library/query/query.hpp"

using namespace tessarine;
using tessarine::fixture::MemLibrary;
using F = query::ColorFamily;

namespace {

Item with_colors(std::vector<std::string> colors) {
  Item i = Item::create(Id::random(), ItemKind::Image);
  i.asset = Asset{};
  i.asset->colors = std::move(colors);
  return i;
}

}  // namespace

TEST(Colors, FamilyOfEachColour) {
  struct Case {
    const char* color;
    F family;
  } cases[] = {
      {"FFFFFF", F::White},  {"101010", F::Black}, {"808080", F::Gray},  {"FF0000", F::Red},
      {"00FF00", F::Green},  {"0000FF", F::Blue},  {"8B4513", F::Brown}, {"FF8C00", F::Orange},
      {"FFD700", F::Yellow}, {"40E0D0", F::Teal},  {"FF69B4", F::Pink},  {"8000FF", F::Purple},
      {"404040", F::Black},  {"4D4D4D", F::Gray},  {"603030", F::Brown}, {"FF0020", F::Red},
      {"807000", F::Yellow}, {"706000", F::Brown}, {"E1E1E1", F::White}, {"C0B090", F::Brown},
      {"D08040", F::Orange},
  };
  // Several rows sit close to a border between families: 404040 is Black but 4D4D4D is Gray, and
  // 807000 is Yellow but 706000 is Brown.
  for (const auto& c : cases) {
    auto got = query::color_families(with_colors({c.color}));
    ASSERT_EQ(got.size(), 1u) << c.color;
    EXPECT_EQ(got[0], c.family) << c.color;
  }
}

TEST(Colors, OnlyTheFirstFourEntriesCountAndBadOnesKeepTheirPlace) {
  EXPECT_EQ(
      query::color_families(with_colors({"#FFFFFF", "#101010", "#808080", "#FF0000", "#00FF00"})),
      (std::vector<F>{F::White, F::Black, F::Gray, F::Red}));
  // FFFFF and nothex give no family yet use up two of the four places. ##ff0000 gives Red and
  // +0000F gives Black, so 00FF00 comes fifth and is not read.
  EXPECT_EQ(query::color_families(with_colors({"FFFFF", "nothex", "##ff0000", "+0000F", "00FF00"})),
            (std::vector<F>{F::Red, F::Black}));
  // EE0000 is Red again and adds nothing, as a family is listed once, where it first appears.
  EXPECT_EQ(query::color_families(with_colors({"FF0000", "EE0000", "00ff00"})),
            (std::vector<F>{F::Red, F::Green}));
  EXPECT_EQ(query::color_families(with_colors({"-0000F", " FF0000"})), std::vector<F>{});
  EXPECT_TRUE(query::color_families(Item::create(Id::random(), ItemKind::Image)).empty());
}

TEST(Colors, CountsAndFilterSeeOnlyVisibleItems) {
  MemLibrary m;
  Board& a = m.board("a");
  Board& b = m.board("b");
  // Two reds in one item count once, so the Red total of 2 below is a number of items, not of
  // palette entries.
  m.item(a).asset = with_colors({"FF0000", "EE0000", "0000FF"}).asset;
  m.item(a).asset = with_colors({"FF0000"}).asset;
  m.item(b).asset = with_colors({"FFFFFF"}).asset;
  Item& gone = m.item(a);
  gone.asset = with_colors({"00FF00"}).asset;
  gone.deletedAt = 1;

  using Counts = std::vector<std::pair<F, size_t>>;
  EXPECT_EQ(query::color_family_counts(m.lib, std::nullopt),
            (Counts{{F::Red, 2}, {F::Blue, 1}, {F::White, 1}}));
  EXPECT_EQ(query::color_family_counts(m.lib, a.id), (Counts{{F::Red, 2}, {F::Blue, 1}}));

  query::ItemQuery q;
  q.color = F::Blue;
  EXPECT_EQ(query::query_items(m.lib, q).size(), 1u);
  // The only green item has deletedAt set, so the filter finds nothing.
  q.color = F::Green;
  EXPECT_TRUE(query::query_items(m.lib, q).empty());
}
