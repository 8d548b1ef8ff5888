/*
 * Checks the edits made to items: adding, tagging, placing on the canvas and replacing the asset.
 * Each goes to disk first and into memory after, so most tests compare the stored item with
 * item_on_disk and then block the writes to see that memory stays as it was. Edits over a list run
 * item by item without undoing: what was saved before a failure stays saved. Asset files follow
 * their item, and the tests list the assets folder to see that no stray copy is left or, after a
 * failed replacement, that the old file is still there.
 */
#include <cmath>

#include "support/edits_fixture.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

using ItemEdits = EditsTest;

namespace {

// High byte first, as PNG stores its numbers: 12 becomes 00 00 00 0C. The casts keep the low 8
// bits of each shift.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
// The start of a PNG: signature, the IHDR length 13, its name, width and height, then 9 zero bytes
// for the remaining 5 of the header and its 4-byte checksum. No pixels follow; type and size can
// be read without them.
std::string png(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
         std::string(9, '\0');
}

}  // namespace

// The key is one below the smallest order once that is negative (-4 gives -5), and 0 for an empty
// board or for the positive orders here. NaN is passed over, as it would spoil the comparison.
TEST_F(ItemEdits, NextSortKeyComesBeforeEveryItem) {
  struct Case {
    const char* name;
    std::vector<double> orders;
    double expected;
  } cases[] = {
      {"no items", {}, 0.0},
      {"orders above the start value", {5.0, std::nan(""), 2.0}, 0.0},
      {"smallest 3.5", {3.5}, 0.0},
      {"negative order", {7.0, -4.0}, -5.0},
      {"smallest -2", {-2.0}, -3.0},
  };
  for (const auto& c : cases) {
    Library l;
    Id board = Id::random();
    for (double o : c.orders) {
      Item item = Item::create(board, ItemKind::Note);
      item.order = o;
      l.items.emplace(item.id, item);
    }
    // An item on another board: counted by mistake, its -100 would turn every result into -101.
    Item elsewhere = Item::create(Id::random(), ItemKind::Note);
    elsewhere.order = -100;
    l.items.emplace(elsewhere.id, elsewhere);
    EXPECT_EQ(edits::next_sort_key(l, board), c.expected) << c.name;
  }

  // Items in the trash count too.
  Id board = new_board();
  Id trashed = new_note(board, -9);
  // Marked as deleted in memory only; next_sort_key reads the library, not the files.
  Item t = *edits::find_item(lib, trashed);
  t.deletedAt = 1;
  lib.items.insert_or_assign(trashed, Cow<Item>(t));
  EXPECT_EQ(edits::next_sort_key(lib, board), -10.0);
}

TEST_F(ItemEdits, AddItemPlacesFirstAndWritesBeforeStoring) {
  Id board = new_board();
  new_note(board, -2.0);
  // PNG content under a .jpg name: the image/png expected below shows that the bytes decide the
  // type, not the extension.
  write_file(tmp / "in" / "photo.jpg", png(12, 34));

  Item item = Item::create(board, ItemKind::Image);
  // add_item replaces the caller's order: the note at -2 puts the new item at -3, not 99.
  item.order = 99;
  auto id = edits::add_item(lib, item, store::AssetSource(tmp / "in" / "photo.jpg"));
  ASSERT_TRUE(id) << id.error().message();
  const Item* added = edits::find_item(lib, *id);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->order, -3.0);
  ASSERT_TRUE(added->asset);
  EXPECT_EQ(added->asset->mime, "image/png");
  EXPECT_EQ(added->asset->width, 12u);
  EXPECT_EQ(read_file(*store::asset_path(lib, *added)), png(12, 34));
  EXPECT_EQ(item_on_disk(board, *id), *added);
  EXPECT_TRUE(lib.stamps.count(store::item_rel_path(board, *id)));
}

TEST_F(ItemEdits, AddItemFailuresLeaveNoItemAndNoFile) {
  Id board = new_board();
  write_file(tmp / "in" / "notes.txt", "plain text");
  write_file(tmp / "in" / "a.png", png(1, 1));
  struct Case {
    const char* name;
    Id board;
    fs::path source;
    std::string message;  // empty: any write error
  } cases[] = {
      {"unknown board", Id::random(), tmp / "in" / "a.png", "board not found"},
      {"unsupported file", board, tmp / "in" / "notes.txt", "not a supported image or PDF"},
  };
  for (const auto& c : cases) {
    auto id =
        edits::add_item(lib, Item::create(c.board, ItemKind::Image), store::AssetSource(c.source));
    ASSERT_FALSE(id) << c.name;
    EXPECT_EQ(id.error().message(), c.message) << c.name;
  }
  // Neither refusal may leave anything behind, in memory or in the board's two folders.
  EXPECT_TRUE(lib.items.empty());
  EXPECT_TRUE(list_dir(store::assets_dir(lib.root, board)).empty());
  EXPECT_TRUE(list_dir(store::items_dir(lib.root, board)).empty());

  // The item file cannot be written: the copied asset goes again.
  block_item_writes(board);
  auto id = edits::add_item(lib, Item::create(board, ItemKind::Image),
                            store::AssetSource(tmp / "in" / "a.png"));
  EXPECT_FALSE(id);
  EXPECT_TRUE(lib.items.empty());
  EXPECT_TRUE(list_dir(store::assets_dir(lib.root, board)).empty());
}

// Unlike add_item, this keeps order and dates as set, and a source that cannot be used does not
// stop the item: it is stored with the asset record it came with, and the reason goes to the log.
TEST_F(ItemEdits, AddPreparedItemKeepsWhatTheCallerSet) {
  Id board = new_board();
  write_file(tmp / "in" / "notes.txt", "plain text");
  Item item = Item::create(board, ItemKind::Image);
  item.order = 42.5;
  item.createdAt = 1000;
  item.updatedAt = 2000;
  item.asset = Asset{};
  item.asset->file = "from-the-archive.png";
  item.asset->mime = "image/png";

  // Has to exist before the call to catch its warning.
  LogCapture log;
  auto id = edits::add_prepared_item(lib, item, store::AssetSource(tmp / "in" / "notes.txt"));
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_EQ(*edits::find_item(lib, *id), item);
  EXPECT_EQ(item_on_disk(board, *id), item);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "WARN tessarine_core::library asset for " + item.id.str() +
                              " not imported: not a supported image or PDF");

  // With a good source the new asset replaces the caller's record.
  Item second = Item::create(board, ItemKind::Image);
  // The empty second field gives no extension to go by, so the type comes from the leading %PDF-
  // alone.
  auto id2 =
      edits::add_prepared_item(lib, second, store::AssetBytes{{'%', 'P', 'D', 'F', '-'}, ""});
  ASSERT_TRUE(id2);
  EXPECT_EQ(edits::find_item(lib, *id2)->asset->mime, "application/pdf");
  EXPECT_EQ(edits::find_item(lib, *id2)->order, 0.0);

  // A failed save is returned and stores nothing.
  block_item_writes(board);
  EXPECT_FALSE(edits::add_prepared_item(lib, Item::create(board, ItemKind::Note), std::nullopt));
  EXPECT_EQ(lib.items.size(), 2u);
}

TEST_F(ItemEdits, ToggleTagDirection) {
  Id board = new_board();
  Id tag = *edits::ensure_tag(lib, board, "t");
  Id a = new_note(board), b = new_note(board), c = new_note(board);
  // Sets the starting state in memory only. updatedAt = 5 is a mark: a real clock does not give
  // it, so any other value later shows that toggle_tag rewrote the item.
  auto set_tags = [&](const Id& id, std::vector<Id> tags) {
    Item item = *edits::find_item(lib, id);
    item.tagIds = std::move(tags);
    item.updatedAt = 5;
    lib.items.insert_or_assign(id, Cow<Item>(item));
  };
  Id other = Id::random();

  // Two of three carry the tag: it is added to the third, and all three are written anew.
  set_tags(a, {tag});
  set_tags(b, {other, tag});
  set_tags(c, {other});
  // The direction is chosen once for the whole list: remove if all carry the tag, otherwise add.
  // An item that has it already gets no second copy, as a and b show.
  ASSERT_TRUE(edits::toggle_tag(lib, {a, b, c}, tag));
  EXPECT_EQ(edits::find_item(lib, a)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(edits::find_item(lib, b)->tagIds, (std::vector<Id>{other, tag}));
  EXPECT_EQ(edits::find_item(lib, c)->tagIds, (std::vector<Id>{other, tag}));
  for (const Id& id : {a, b, c}) {
    EXPECT_NE(edits::find_item(lib, id)->updatedAt, 5);
    EXPECT_EQ(item_on_disk(board, id), *edits::find_item(lib, id));
  }

  // All carry it: removed everywhere, duplicates included.
  set_tags(a, {tag, other, tag});
  ASSERT_TRUE(edits::toggle_tag(lib, {a, b, c}, tag));
  EXPECT_EQ(edits::find_item(lib, a)->tagIds, std::vector<Id>{other});
  EXPECT_EQ(edits::find_item(lib, b)->tagIds, std::vector<Id>{other});
  EXPECT_EQ(item_on_disk(board, a)->tagIds, std::vector<Id>{other});

  // An unknown id makes the direction "add" and stops the loop where it stands.
  set_tags(a, {tag});
  set_tags(b, {});
  // b comes before the unknown id, so it is tagged and saved; c comes after it and keeps its tags.
  auto result = edits::toggle_tag(lib, {b, Id::random(), c}, tag);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "item not found");
  EXPECT_EQ(edits::find_item(lib, b)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(item_on_disk(board, b)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(edits::find_item(lib, c)->tagIds, std::vector<Id>{other});

  // An empty list is a success with nothing to do.
  EXPECT_TRUE(edits::toggle_tag(lib, {}, tag));
}

TEST_F(ItemEdits, ListEditsStopAtTheFirstFailedWrite) {
  Id first_board = new_board("first");
  Id second_board = new_board("second");
  Id tag = Id::random();
  // c is on the board that can still be written, so finding it unchanged shows that the loop
  // stopped at b and not that c's own write failed.
  Id a = new_note(first_board), b = new_note(second_board), c = new_note(first_board);
  const Item b_before = *edits::find_item(lib, b), c_before = *edits::find_item(lib, c);
  const auto b_stamp = lib.stamps.at(store::item_rel_path(second_board, b));
  block_item_writes(second_board);

  EXPECT_FALSE(edits::toggle_tag(lib, {a, b, c}, tag));
  // a was saved before b failed and is not rolled back: memory and file both hold the tag.
  EXPECT_EQ(edits::find_item(lib, a)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(item_on_disk(first_board, a), *edits::find_item(lib, a));
  EXPECT_EQ(*edits::find_item(lib, b), b_before);
  // An unchanged stamp goes with the unchanged file; a new one would claim a write that did not
  // happen.
  EXPECT_EQ(lib.stamps.at(store::item_rel_path(second_board, b)), b_stamp);
  EXPECT_EQ(*edits::find_item(lib, c), c_before);

  CanvasRect rect{1, 2, 3, 4, 5};
  // The same order of boards for the rectangles: a keeps its new place, b and c get none.
  EXPECT_FALSE(edits::set_canvas_rects(lib, {{a, rect}, {b, rect}, {c, rect}}));
  EXPECT_EQ(edits::find_item(lib, a)->canvas, rect);
  EXPECT_EQ(item_on_disk(first_board, a)->canvas, rect);
  EXPECT_FALSE(edits::find_item(lib, b)->canvas);
  EXPECT_FALSE(edits::find_item(lib, c)->canvas);
}

TEST_F(ItemEdits, SetCanvasRectsWritesOnlyChanges) {
  Id board = new_board();
  Id a = new_note(board), b = new_note(board);
  const auto updated = edits::find_item(lib, a)->updatedAt;
  CanvasRect rect{10.5f, -3.0f, 200.0f, 150.0f, 7};
  ASSERT_TRUE(edits::set_canvas_rects(lib, {{a, rect}}));
  EXPECT_EQ(edits::find_item(lib, a)->canvas, rect);
  // Moving an item on the canvas does not count as an update, unlike toggle_tag, which sets
  // updatedAt.
  EXPECT_EQ(edits::find_item(lib, a)->updatedAt, updated);
  EXPECT_EQ(item_on_disk(board, a), *edits::find_item(lib, a));

  // The same rectangle again: nothing is written (a removed file stays removed).
  fs::remove(store::item_path(lib.root, board, a));
  ASSERT_TRUE(edits::set_canvas_rects(lib, {{a, rect}}));
  EXPECT_FALSE(fs::exists(store::item_path(lib.root, board, a)));

  auto missing = edits::set_canvas_rects(lib, {{b, rect}, {Id::random(), rect}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "item not found");
  // b was placed before the unknown id ended the call, and it stays placed.
  EXPECT_EQ(edits::find_item(lib, b)->canvas, rect);
}

TEST_F(ItemEdits, ReplacingTheAssetKeepsOneFile) {
  Id board = new_board();
  Item item = Item::create(board, ItemKind::Image);
  // A single x is no known format, so here the extension png decides the type. The same byte with
  // txt is refused further down.
  auto id = edits::add_item(lib, item, store::AssetBytes{std::vector<uint8_t>(1, 'x'), "png"});
  ASSERT_TRUE(id);
  std::string names[2];
  // Each round brings a picture of another width, 3 and then 4, so the size read back shows which
  // content is stored.
  for (int i = 0; i < 2; ++i) {
    std::string content = png(3 + i, 4);
    ASSERT_TRUE(edits::set_item_asset_file(
        lib, *id, store::AssetBytes{{content.begin(), content.end()}, ""}));
    names[i] = edits::find_item(lib, *id)->asset->file.str();
    // The previous file is gone after a successful replacement, the one x file in the first round
    // included.
    EXPECT_EQ(list_dir(store::assets_dir(lib.root, board)), std::vector<std::string>{names[i]});
    EXPECT_EQ(edits::find_item(lib, *id)->asset->width, uint32_t(3 + i));
    EXPECT_EQ(item_on_disk(board, *id), *edits::find_item(lib, *id));
  }
  // The new file gets a name of its own. Written over the old name, it would destroy the old
  // content before the item is saved.
  EXPECT_NE(names[0], names[1]);

  auto missing = edits::set_item_asset_file(lib, Id::random(), store::AssetBytes{{'x'}, "png"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "item not found");

  // Content that is no asset changes nothing.
  const Item before = *edits::find_item(lib, *id);
  EXPECT_FALSE(edits::set_item_asset_file(lib, *id, store::AssetBytes{{'x'}, "txt"}));
  EXPECT_EQ(*edits::find_item(lib, *id), before);

  // A failed save keeps the stored item and both files.
  block_item_writes(board);
  EXPECT_FALSE(edits::set_item_asset_file(lib, *id, store::AssetBytes{{'x'}, "gif"}));
  EXPECT_EQ(*edits::find_item(lib, *id), before);
  // The old file and the new copy. The old one is removed only once the item is saved, so the
  // stored item still points to a file that exists. add_item, by contrast, takes its copy away
  // again when the save fails.
  EXPECT_EQ(list_dir(store::assets_dir(lib.root, board)).size(), 2u);
  EXPECT_TRUE(fs::exists(*store::asset_path(lib, before)));
}

// The old asset's name comes from the item's record and may be any text, so it must not be
// followed when the old file is removed. Replacing still succeeds; the old name is just not acted
// on.
TEST_F(ItemEdits, ReplacingAHostileAssetNameRemovesNothingOutside) {
  Id board = new_board();
  write_file(tmp / "victim", "keep");
  write_file(lib.root / "boards" / "victim", "keep");
  // Three ways to leave the assets folder's own level: climbing with .., an absolute path, which
  // replaces the folder when std::filesystem joins the two, and a path into a subfolder.
  for (std::string hostile :
       {std::string("../../victim"), (tmp / "victim").string(), std::string("a/b")}) {
    write_file(store::assets_dir(lib.root, board) / "a" / "b", "keep");
    Item item = Item::create(board, ItemKind::Image);
    item.asset = Asset{};
    item.asset->file = hostile;
    // With no source the caller's asset record is kept as it is, which is how the name gets into
    // the library.
    auto id = edits::add_prepared_item(lib, item, std::nullopt);
    ASSERT_TRUE(id);
    ASSERT_TRUE(edits::set_item_asset_file(lib, *id, store::AssetBytes{{'x'}, "png"})) << hostile;
    EXPECT_EQ(read_file(tmp / "victim"), "keep") << hostile;
    EXPECT_EQ(read_file(lib.root / "boards" / "victim"), "keep") << hostile;
    EXPECT_EQ(read_file(store::assets_dir(lib.root, board) / "a" / "b"), "keep") << hostile;
  }
}
