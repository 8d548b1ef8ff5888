#include "tessarine/metadata/link_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/edits_fixture.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using tessarine::testing_support::EditsTest;

namespace {

const std::vector<uint8_t> kPng = [] {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s.resize(64, '\0');
  return std::vector<uint8_t>(s.begin(), s.end());
}();
const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0};

class LinkStore : public EditsTest {
 protected:
  Id board = new_board();

  Id new_link(const std::string& title = "", const std::string& brief = "", bool trashed = false) {
    Item item = Item::create(board, ItemKind::Bookmark);
    item.url = "https://example.com/";
    item.title = title;
    item.brief = brief;
    if (trashed) item.deletedAt = 1;
    auto id = edits::add_prepared_item(lib, item, std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }
};

}  // namespace

TEST_F(LinkStore, TextOnlyWhereEmptyAndThePictureAsAsset) {
  struct Case {
    const char* title;
    const char* brief;
    const char* want_title;
    const char* want_brief;
  } cases[] = {
      {"", "", "Fetched", "About it"},
      {"Typed", "", "Typed", "About it"},
      {"", "Mine", "Fetched", "Mine"},
      {"Typed", "Mine", "Typed", "Mine"},
  };
  metadata::LinkMetadata m;
  m.title = "Fetched";
  m.description = "About it";
  for (const auto& c : cases) {
    Id id = new_link(c.title, c.brief);
    const TimeMs before = lib.item(id)->updatedAt;
    metadata::store_link_metadata(lib, id, m);
    const Item& item = *lib.item(id);
    EXPECT_EQ(item.title, c.want_title);
    EXPECT_EQ(item.brief, c.want_brief);
    EXPECT_GE(item.updatedAt, before);
    EXPECT_FALSE(item.asset.has_value());
    EXPECT_EQ(item_on_disk(board, id), item);
  }

  // A picture replaces any earlier asset, a screenshot included.
  Id id = new_link();
  ASSERT_TRUE(metadata::store_page_snapshot(lib, id, kJpeg));
  m.image = kPng;
  metadata::store_link_metadata(lib, id, m);
  ASSERT_TRUE(lib.item(id)->asset.has_value());
  EXPECT_EQ(lib.item(id)->asset->mime, "image/png");
  EXPECT_FALSE(lib.item(id)->asset->screenshot);
  EXPECT_EQ(item_on_disk(board, id), *lib.item(id));
}

TEST_F(LinkStore, MissingItemsAndFailedWritesChangeNothing) {
  metadata::LinkMetadata m;
  m.title = "Fetched";
  m.image = kPng;
  metadata::store_link_metadata(lib, Id::random(),
                                m);  // purged meanwhile: nothing to do, no failure
  EXPECT_FALSE(metadata::store_page_snapshot(lib, Id::random(), kJpeg).ok());

  Id id = new_link();
  const Item before = *lib.item(id);
  block_item_writes(board);
  metadata::store_link_metadata(lib, id, m);
  EXPECT_EQ(*lib.item(id), before);
  EXPECT_FALSE(metadata::store_page_snapshot(lib, id, kJpeg).ok());
  EXPECT_EQ(*lib.item(id), before);
}

TEST_F(LinkStore, ScreenshotsAreMarkedAndTakenOnlyWhenWanted) {
  Id link = new_link("t");
  Id trashed = new_link("t", "", true);
  Id note = new_note(board);
  Id with_picture = new_link("t");
  ASSERT_TRUE(edits::set_item_asset_file(lib, with_picture, store::AssetBytes{kPng, ""}));

  struct Case {
    Id id;
    bool requested;
    bool wanted;
  } cases[] = {
      {link, false, true},         {link, true, true},     {with_picture, false, false},
      {with_picture, true, true},  {trashed, true, false}, {note, true, false},
      {Id::random(), true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(metadata::wants_page_snapshot(lib, c.id, c.requested), c.wanted) << c.id.str();
  }

  ASSERT_TRUE(metadata::store_page_snapshot(lib, link, kJpeg));
  const Item& item = *lib.item(link);
  ASSERT_TRUE(item.asset.has_value());
  EXPECT_EQ(item.asset->mime, "image/jpeg");
  EXPECT_TRUE(item.asset->screenshot);
  EXPECT_EQ(item_on_disk(board, link), item);
}

TEST_F(LinkStore, LinksWaitingAfterStartUp) {
  std::vector<Id> untitled, titled;
  for (int i = 0; i < 4; ++i) untitled.push_back(new_link());
  for (int i = 0; i < 3; ++i) titled.push_back(new_link("t"));
  new_link("", "", true);
  new_link("t", "", true);
  new_note(board, 0, "");
  Id with_picture = new_link();
  ASSERT_TRUE(edits::set_item_asset_file(lib, with_picture, store::AssetBytes{kPng, ""}));

  auto sorted = [](std::vector<Id> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(metadata::links_waiting_for_metadata(lib, 50)), sorted(untitled));
  EXPECT_EQ(sorted(metadata::links_waiting_for_snapshot(lib, 20)), sorted(titled));
  EXPECT_EQ(metadata::links_waiting_for_metadata(lib, 2).size(), 2u);
  EXPECT_EQ(metadata::links_waiting_for_snapshot(lib, 0).size(), 0u);
}
