/*
 * Checks how the colour backlog picks pictures that still want a palette. A scan reads a synced
 * item index, the set of palettes already requested and the list on show, and returns a count of
 * all that is open plus a batch of picks. The scan itself asks for nothing: the caller passes the
 * picks to ask_palette, and only then does the next count fall.
 */
#include "tessarine/enrich/colour_backlog.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tessarine/enrich/enrich_book.hpp"

using namespace tessarine;

namespace {

Item uncoloured_picture(int n) {
  Item item = Item::create(Id::random(), ItemKind::Image);
  item.asset = Asset{"p" + std::to_string(n) + ".png", "image/png", 100, 100, 1000, {}, 0, false};
  return item;
}

std::vector<Id> slice(const std::vector<Id>& ids, size_t from, size_t to) {
  return {ids.begin() + static_cast<std::ptrdiff_t>(from),
          ids.begin() + static_cast<std::ptrdiff_t>(to)};
}

}  // namespace

TEST(ColourBacklog, WalksTheShownListOnFromWhereItStoppedAndAfreshWhenItChanged) {
  Library lib;
  std::vector<Id> shown;
  for (int i = 0; i < 60; ++i) {
    Item item = uncoloured_picture(i);
    shown.push_back(item.id);
    lib.items.emplace(item.id, item);
  }
  // The shown order now runs against the order of creation, so picks that match it must come from
  // the list.
  std::reverse(shown.begin(), shown.end());
  query::ItemIndex index;
  index.sync(lib);
  enrich::EnrichBook book;
  auto scan_and_ask = [&](const std::vector<Id>& list) {
    enrich::BacklogScan scan = book.backlog.scan(book.palettes_requested, index, list);
    // Without this step the pictures would stay open and the next count would be 60 again, not 60
    // - 24 = 36.
    for (const Id& id : scan.picks) book.ask_palette(*enrich::thumb_name(*lib.item(id)), id);
    return scan;
  };

  enrich::BacklogScan first = scan_and_ask(shown);
  EXPECT_EQ(first.count, 60u);
  EXPECT_EQ(first.picks, slice(shown, 0, 24));
  enrich::BacklogScan second = scan_and_ask(shown);
  EXPECT_EQ(second.count, 36u);
  EXPECT_EQ(second.picks, slice(shown, 24, 48));

  // Colours arrive for one picked picture and another not picked yet; a new picture comes at
  // the top of the list, before the place the walk stopped.
  Item coloured = *lib.item(shown[50]);
  coloured.asset->colors = {"FF0000"};
  lib.items.insert_or_assign(coloured.id, Cow<Item>(coloured));
  Item arrived = *lib.item(shown[3]);
  arrived.asset->colors = {"00FF00"};
  lib.items.insert_or_assign(arrived.id, Cow<Item>(arrived));
  Item added = uncoloured_picture(60);
  lib.items.emplace(added.id, added);
  std::vector<Id> changed = shown;
  changed.insert(changed.begin(), added.id);
  // The scan sees pictures through the index, so the library edits must be synced before it runs.
  index.sync(lib);

  enrich::BacklogScan third = scan_and_ask(changed);
  EXPECT_EQ(third.count, 12u) << "the 11 not asked for that still want colours and the new one";
  std::vector<Id> expected = {added.id};
  // Places 48 to 59 were not picked yet; 50 has its colours by now, which leaves 11 behind the new
  // picture.
  for (size_t i = 48; i < 60; ++i)
    if (i != 50) expected.push_back(shown[i]);
  EXPECT_EQ(third.picks, expected);
  EXPECT_EQ(scan_and_ask(changed).count, 0u);
}

TEST(ColourBacklog, PicksBeyondTheShownListAndForgetsPicturesAskedForByCards) {
  Library lib;
  std::vector<Id> ids;
  for (int i = 0; i < 30; ++i) {
    Item item = uncoloured_picture(i);
    ids.push_back(item.id);
    lib.items.emplace(item.id, item);
  }
  query::ItemIndex index;
  index.sync(lib);
  enrich::EnrichBook book;
  const std::vector<Id> shown = {ids[7]};
  enrich::BacklogScan scan = book.backlog.scan(book.palettes_requested, index, shown);
  EXPECT_EQ(scan.count, 30u);
  // The count covers all 30, but the batch ends at 24: the shown picture first, then 23 from
  // outside the list, without repeating it.
  ASSERT_EQ(scan.picks.size(), 24u);
  EXPECT_EQ(scan.picks.front(), ids[7]);
  EXPECT_EQ(std::count(scan.picks.begin(), scan.picks.end(), ids[7]), 1);

  // A card painted asks for the palettes of two pictures; nothing else was asked for.
  for (int i : {0, 1}) book.ask_palette(*enrich::thumb_name(*lib.item(ids[i])), ids[i]);
  // The 24 picks above were never asked for, so they still count; just the two asked for drop out,
  // 30 - 2 = 28.
  EXPECT_EQ(book.backlog.scan(book.palettes_requested, index, shown).count, 28u);
}
