// Which boards the home shows in which section, how wide its cards are, and which item gives a
// board card its picture.

#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/home/home_model.hpp"

namespace tessarine {
namespace {

using fixture::DiskLibrary;

std::vector<std::string> titles(const home::HomeSection& section) {
  std::vector<std::string> out;
  for (const Board* b : section.boards) out.push_back(b->title);
  return out;
}

TEST(BoardColumns, FollowTheContentWidth) {
  struct Case {
    float width;
    int columns;
    float card;
  };
  for (const Case& c : std::vector<Case>{{1280, 5, 224},
                                         {800, 3, 228},
                                         {760, 2, 332},
                                         {0, 1, 220},    // never narrower than one 220 card
                                         {316, 1, 240},  // 240 of room: one card, the full width
                                         {336, 1, 260},  // 260: still no room for a second one
                                         {2560, 10, 230}}) {
    home::BoardColumns cols = home::board_columns(c.width);
    EXPECT_EQ(cols.columns, c.columns) << c.width;
    EXPECT_FLOAT_EQ(cols.card_width, c.card) << c.width;
    // n cards and their gaps fit in the available width.
    const float available = std::max(c.width - 76.0f, 220.0f);
    EXPECT_LE(cols.columns * cols.card_width + (cols.columns - 1) * 20.0f, available) << c.width;
  }
  EXPECT_FLOAT_EQ(home::board_picture_height(224), 141);  // floor(208 × 0.68)
}

TEST(HomeSections, StarredAllAndMatching) {
  DiskLibrary d;
  d.board("zebra");
  Board& fav_b = d.board("Beta");
  fav_b.favorite = true;
  d.board("alpha");
  Board& fav_z = d.board("Zulu favourite");
  fav_z.favorite = true;
  Board& gone = d.board("Alpine trash");
  gone.deletedAt = 5;

  auto sections = home::home_sections(d.lib, "");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].kind, home::HomeSectionKind::Starred);
  EXPECT_EQ(titles(sections[0]), (std::vector<std::string>{"Beta", "Zulu favourite"}));
  EXPECT_EQ(sections[1].kind, home::HomeSectionKind::All);
  // Favourites first, then by lower-cased title; the trashed board never shows.
  EXPECT_EQ(titles(sections[1]),
            (std::vector<std::string>{"Beta", "Zulu favourite", "alpha", "zebra"}));

  // Searching: one section "Matching", case-insensitive, favourites still first, no Starred.
  sections = home::home_sections(d.lib, "ZU");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].kind, home::HomeSectionKind::Matching);
  EXPECT_EQ(titles(sections[0]), (std::vector<std::string>{"Zulu favourite"}));

  EXPECT_TRUE(home::home_sections(d.lib, "nothing like it").empty());
}

TEST(HomeSections, NoStarredSectionWithoutFavourites) {
  DiskLibrary d;
  d.board("Ideas");
  auto sections = home::home_sections(d.lib, "");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].kind, home::HomeSectionKind::All);
  DiskLibrary empty;
  EXPECT_TRUE(home::home_sections(empty.lib, "").empty());
}

TEST(BoardCardFacts, PreviewIsTheFirstImageWithAnAssetElseAnyItemWithOne) {
  DiskLibrary d;
  Board& b = d.board("B");
  const Id board = b.id;
  auto with_asset = [](Item& i) { i.asset = Asset{}; };

  Item& note = d.item(board, ItemKind::Note, "note first");
  note.order = 0;
  Item& bare_image = d.item(board, ItemKind::Image, "image without asset");
  bare_image.order = 1;
  Item& bookmark = d.item(board, ItemKind::Bookmark, "bookmark with picture");
  bookmark.order = 2;
  with_asset(bookmark);
  Item& trashed_image = d.item(board, ItemKind::Image, "trashed image");
  trashed_image.order = 3;
  with_asset(trashed_image);
  trashed_image.deletedAt = 9;

  home::BoardFactsMap facts = home::board_card_facts(d.lib);
  ASSERT_TRUE(facts.count(board));
  EXPECT_EQ(facts[board].live_items, 3u);  // the trashed one neither counts nor gives a picture
  ASSERT_TRUE(facts[board].preview);
  EXPECT_EQ(facts[board].preview->title, "bookmark with picture");

  Item& later_image = d.item(board, ItemKind::Image, "later image");
  later_image.order = 7;
  with_asset(later_image);
  Item& earlier_image = d.item(board, ItemKind::Image, "earlier image");
  earlier_image.order = 5;
  with_asset(earlier_image);
  facts = home::board_card_facts(d.lib);
  EXPECT_EQ(facts[board].preview->title, "earlier image");

  // Equal order: the newer one comes first.
  Item& newer = d.item(board, ItemKind::Image, "newer at same order");
  newer.order = 5;
  newer.createdAt = earlier_image.createdAt + 10;
  with_asset(newer);
  facts = home::board_card_facts(d.lib);
  EXPECT_EQ(facts[board].preview->title, "newer at same order");
}

TEST(BoardCardFacts, BoardsWithoutLiveItemsHaveNoFacts) {
  DiskLibrary d;
  const Id board = d.board("Empty").id;
  Item& only = d.item(board, ItemKind::Note, "gone");
  only.deletedAt = 1;
  EXPECT_FALSE(home::board_card_facts(d.lib).count(board));
}

}  // namespace
}  // namespace tessarine
