/*
 * Works on items of a library kept on disk: trashing, moving to another board, duplicating and
 * finding the original files. Each test starts with two empty boards, `a` and `b`, and adds notes
 * without a file or pictures with one. Results are checked in the records of `lib`, in the files
 * under its root and, for moves and trashing, in a second library opened from the same folder. A
 * list with a bad entry is expected to stop there, with earlier items done and later ones
 * untouched.
 */
#include "tessarine/library/edits/item_moves.hpp"

#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/open.hpp"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using fixture::read_file;
using fixture::write_file;

// The length is given because the text holds NUL bytes: without it the string would end at the
// first one, after 8 of the 29 bytes.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);

class ItemMovesTest : public ::testing::Test {
 protected:
  fixture::DiskLibrary disk;
  // Members are built in the order declared, so `disk` has to come before this reference and
  // before the boards made through it.
  Library& lib = disk.lib;
  Id a = disk.board("A").id;
  Id b = disk.board("B").id;

  Id picture(const Id& board, const std::string& title = "Pic") {
    Item item = Item::create(board, ItemKind::Image);
    item.title = title;
    auto id = edits::add_item(lib, std::move(item),
                              store::AssetSource(store::AssetBytes{
                                  std::vector<uint8_t>(kPng.begin(), kPng.end()), "png"}));
    EXPECT_TRUE(id);
    return *id;
  }
  Id note(const Id& board) {
    auto id = edits::add_item(lib, Item::create(board, ItemKind::Note), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }
  // Works from the item's current record, so the path changes when the item changes board. The
  // item must exist and have an asset, since both results are dereferenced unchecked.
  fs::path asset_of(const Id& id) { return *store::asset_path(lib, *lib.item(id)); }
  // What a fresh open of the folder reads.
  Library reopened() {
    auto opened = Library::open(lib.root);
    EXPECT_TRUE(opened);
    return std::move(opened).value();
  }
};

TEST_F(ItemMovesTest, TrashingStopsAtAMissingItemAndKeepsWhatItDid) {
  const Id first = note(a), second = note(a);
  // The unknown id stands between two good ones, which shows both that the first is kept and that
  // the second is never reached.
  Status s = edits::trash_items(lib, {first, Id::random(), second}, 1234);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "item not found");
  EXPECT_EQ(lib.item(first)->deletedAt, 1234);
  EXPECT_FALSE(lib.item(second)->in_trash());
  EXPECT_EQ(reopened().item(first)->deletedAt, 1234);
}

TEST_F(ItemMovesTest, MovingTakesThePictureAndTheTagsByTitle) {
  const Id red_on_a = *edits::ensure_tag(lib, a, "Red");
  const Id blue_on_a = *edits::ensure_tag(lib, a, "Blue");
  const Id red_on_b = *edits::ensure_tag(lib, b, "red");
  const Id pic = picture(a);
  {
    Item& item = lib.items.at(pic).mut();
    // Blue comes before red here, the reverse of their creation, so the checks on `tagIds[0]` and
    // `tagIds[1]` also prove that the item's own tag order survives.
    item.tagIds = {blue_on_a, red_on_a};
    item.canvas = CanvasRect{1, 2, 3, 4, 5};
    disk.save(item);
  }
  // This note is already on the target and is still passed to the move, which has to accept it.
  const Id already = note(b);
  // Must be taken before the move; afterwards `asset_of` gives the path on B.
  const fs::path old_asset = asset_of(pic);

  ASSERT_TRUE(edits::move_items_to_board(lib, {pic, already}, b));

  const Item& moved = *lib.item(pic);
  EXPECT_EQ(moved.board, b);
  EXPECT_FALSE(moved.canvas);
  EXPECT_LT(moved.order, lib.item(already)->order);  // first on its new board
  ASSERT_EQ(moved.tagIds.size(), 2u);
  EXPECT_EQ(moved.tagIds[1], red_on_b);  // no second "Red" on B
  // Titles match without regard to case: "Red" finds B's "red", so B goes from one tag to two,
  // with only "Blue" added at the end.
  const Board& target = *lib.board(b);
  ASSERT_EQ(target.tags.size(), 2u);
  EXPECT_EQ(target.tags[1].title, "Blue");
  EXPECT_EQ(moved.tagIds[0], target.tags[1].id);

  EXPECT_FALSE(fs::exists(old_asset));
  EXPECT_EQ(read_file(asset_of(pic)), kPng);
  EXPECT_EQ(asset_of(pic).parent_path(), store::assets_dir(lib.root, b));
  Library again = reopened();
  ASSERT_TRUE(again.item(pic));
  EXPECT_EQ(again.item(pic)->board, b);
  EXPECT_EQ(again.items.size(), lib.items.size());  // the old item file is gone
}

TEST_F(ItemMovesTest, APictureThatCannotBeMovedStopsTheMoveAndStaysWithItsItem) {
  const Id first = note(a);
  const Id pic = picture(a);
  const Id after = note(a);
  const fs::path file = asset_of(pic);
  // Neither a rename nor a copy can put a file where a folder stands.
  fs::create_directories(store::assets_dir(lib.root, b) / file.filename());

  Status s = edits::move_items_to_board(lib, {first, pic, after}, b);
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message().find("moving"), std::string::npos) << s.error().message();
  // Nothing is rolled back for the list as a whole: the note ahead of the picture stays on B,
  // while the picture and the note after it remain on A.
  EXPECT_EQ(lib.item(first)->board, b);
  EXPECT_EQ(lib.item(pic)->board, a);
  EXPECT_EQ(lib.item(after)->board, a);
  EXPECT_EQ(read_file(file), kPng);
  EXPECT_EQ(reopened().item(pic)->board, a);
}

TEST_F(ItemMovesTest, AnItemThatCannotBeSavedOnItsNewBoardGetsItsPictureBack) {
  const Id pic = picture(a);
  const fs::path file = asset_of(pic);
  const fs::path items = store::board_dir(lib.root, b) / "items";
  fs::remove_all(items);
  // A plain file where the items folder was leaves B able to take the picture but not the item's
  // record, so the failure comes after the picture has moved.
  write_file(items, "not a folder");

  ASSERT_FALSE(edits::move_items_to_board(lib, {pic}, b));
  EXPECT_EQ(lib.item(pic)->board, a);
  EXPECT_EQ(read_file(file), kPng);
  // No stray copy may stay behind on B. `is_empty` throws for a missing path, so the folder itself
  // has to be there.
  EXPECT_TRUE(fs::is_empty(store::assets_dir(lib.root, b)));
}

TEST_F(ItemMovesTest, MovingToAMissingBoardMovesNothing) {
  const Id n = note(a);
  Status s = edits::move_items_to_board(lib, {n}, Id::random());
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "board not found");
  EXPECT_EQ(lib.item(n)->board, a);
}

TEST_F(ItemMovesTest, ADuplicateFollowsItsSourceWithACopyOfThePicture) {
  const Id before = note(a);
  const Id pic = picture(a, "Sunset");
  {
    Item& item = lib.items.at(pic).mut();
    item.canvas = CanvasRect{10, 20, 300, 200, 4};
    disk.save(item);
  }
  auto copy = edits::duplicate_item(lib, pic);
  ASSERT_TRUE(copy);
  const Item& dup = *lib.item(*copy);
  const Item& src = *lib.item(pic);
  EXPECT_EQ(dup.title, "Sunset copy");
  // New items go to the front, so `before` has the higher order; the copy lands between its source
  // and that note, directly behind the source.
  EXPECT_GT(dup.order, src.order);
  EXPECT_LT(dup.order, lib.item(before)->order);
  ASSERT_TRUE(dup.canvas);
  // The copy is shifted by 24 both ways and put one layer up: x 10 to 34, y 20 to 44, z 4 to 5,
  // with the size unchanged.
  EXPECT_EQ(dup.canvas->x, 34);
  EXPECT_EQ(dup.canvas->y, 44);
  EXPECT_EQ(dup.canvas->w, 300);
  EXPECT_EQ(dup.canvas->z, 5);
  EXPECT_NE(asset_of(*copy), asset_of(pic));
  EXPECT_EQ(read_file(asset_of(*copy)), kPng);

  auto untitled = edits::duplicate_item(lib, before);
  ASSERT_TRUE(untitled);
  // An empty title stays empty instead of turning into " copy", and an item without a canvas place
  // gets none.
  EXPECT_EQ(lib.item(*untitled)->title, "");
  EXPECT_FALSE(lib.item(*untitled)->canvas);
  EXPECT_EQ(edits::duplicate_item(lib, Id::random()).error().message(), "item not found");
}

TEST_F(ItemMovesTest, OriginalFilesAreTheAssetFilesThatExistInTheOrderAsked) {
  const Id p1 = picture(a), p2 = picture(b), n = note(a), gone = picture(a);
  fs::remove(asset_of(gone));
  // The note has no file, the file of `gone` was deleted and the random id has no item; all three
  // are skipped without an error. `p2` comes first because it was asked for first.
  EXPECT_EQ(edits::original_files_of(lib, {p2, n, gone, Id::random(), p1}),
            (std::vector<fs::path>{asset_of(p2), asset_of(p1)}));
}

}  // namespace
}  // namespace tessarine
