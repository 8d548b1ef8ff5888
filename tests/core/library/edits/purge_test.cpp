/*
 * Deletes items and whole boards for good, and checks that the record in `lib`, the files on disk
 * and the entries in `lib.stamps` go together. What `purge_item` did is read from what remains,
 * while `purge_board` returns a result that the tests check. Neighbouring items, boards and files
 * have to survive each purge. When a board's folder cannot be removed, its records must stay too.
 */
#include <unistd.h>

#include "support/edits_fixture.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

using Purge = EditsTest;

TEST_F(Purge, ItemGoesWithItsFilesAndStamp) {
  Id board = new_board();
  Id tag = *edits::ensure_tag(lib, board, "kept");
  auto id =
      edits::add_item(lib, Item::create(board, ItemKind::Image), store::AssetBytes{{'x'}, "png"});
  ASSERT_TRUE(id);
  Id other = new_note(board);
  // Asked for before the purge, because the path is worked out from the record that is about to
  // go.
  const fs::path asset = *store::asset_path(lib, *edits::find_item(lib, *id));
  ASSERT_TRUE(fs::exists(asset));

  edits::purge_item(lib, *id);
  EXPECT_FALSE(edits::find_item(lib, *id));
  EXPECT_FALSE(fs::exists(asset));
  EXPECT_FALSE(fs::exists(store::item_path(lib.root, board, *id)));
  EXPECT_FALSE(lib.stamps.count(store::item_rel_path(board, *id)));
  EXPECT_TRUE(edits::find_item(lib, other));
  EXPECT_TRUE(lib.stamps.count(store::item_rel_path(board, other)));
  EXPECT_EQ(edits::find_board(lib, board)->tags.at(0).id, tag);

  edits::purge_item(lib, Id::random());  // nothing to do, nothing reported

  // Files already gone by hand: the record still leaves.
  fs::remove(store::item_path(lib.root, board, other));
  edits::purge_item(lib, other);
  EXPECT_TRUE(lib.items.empty());
}

TEST_F(Purge, HostileAssetNamesNeverReachOutside) {
  Id board = new_board();
  const fs::path victims[] = {lib.root / "boards" / "x", tmp / "outside",
                              store::assets_dir(lib.root, board) / "a" / "b",
                              store::items_dir(lib.root, board) / "y"};
  for (const auto& v : victims) write_file(v, "keep");
  // Joined to the assets folder as they stand, the first four names lead to the four files above;
  // an absolute path replaces the folder altogether. The last three name a folder instead of a
  // file, hence the check that the assets folder still exists.
  const std::string hostile[] = {
      "../../x", (tmp / "outside").string(), "a/b", "../items/y", "..", ".", ""};
  for (const auto& name : hostile) {
    Item item = Item::create(board, ItemKind::Image);
    item.asset = Asset{};
    item.asset->file = name;
    auto id = edits::add_prepared_item(lib, item, std::nullopt);
    ASSERT_TRUE(id);
    edits::purge_item(lib, *id);
    // The record leaves even when its asset name is one that must not be followed.
    EXPECT_FALSE(edits::find_item(lib, *id)) << name;
  }
  for (const auto& v : victims) EXPECT_EQ(read_file(v), "keep") << v;
  EXPECT_TRUE(fs::is_directory(store::assets_dir(lib.root, board)));
}

TEST_F(Purge, BoardGoesWithEverythingInIt) {
  Id board = new_board();
  Id keep = new_board();
  Id a = new_note(board), b = new_note(board), kept = new_note(keep);
  Item trashed = *edits::find_item(lib, b);
  trashed.deletedAt = 5;
  // Changed in memory only. The purge has to take items already in the trash as well as live ones.
  lib.items.insert_or_assign(b, Cow<Item>(trashed));
  lib.stamps["boards/" + board.str() + "x/odd"] = Stamp{1, 1};  // shares the text prefix only

  ASSERT_TRUE(edits::purge_board(lib, board));
  EXPECT_FALSE(fs::exists(store::board_dir(lib.root, board)));
  EXPECT_FALSE(edits::find_board(lib, board));
  EXPECT_FALSE(edits::find_item(lib, a));
  EXPECT_FALSE(edits::find_item(lib, b));
  EXPECT_TRUE(edits::find_item(lib, kept));
  EXPECT_FALSE(lib.stamps.count(store::board_rel_path(board)));
  EXPECT_FALSE(lib.stamps.count(store::item_rel_path(board, a)));
  // Comparing with "boards/<id>" but without the slash after it would have dropped this entry too.
  EXPECT_TRUE(lib.stamps.count("boards/" + board.str() + "x/odd"));
  EXPECT_TRUE(lib.stamps.count(store::board_rel_path(keep)));
  EXPECT_TRUE(lib.stamps.count(store::item_rel_path(keep, kept)));
}

TEST_F(Purge, BoardWhoseFolderIsAlreadyGone) {
  Id board = new_board();
  Id a = new_note(board);
  fs::remove_all(store::board_dir(lib.root, board));
  // A missing folder counts as removed, so the call succeeds and still clears the records and
  // stamps.
  ASSERT_TRUE(edits::purge_board(lib, board));
  EXPECT_FALSE(edits::find_board(lib, board));
  EXPECT_FALSE(edits::find_item(lib, a));
  EXPECT_TRUE(lib.stamps.empty());
}

TEST_F(Purge, BoardFolderThatCannotBeRemoved) {
  if (::geteuid() == 0) GTEST_SKIP() << "root removes files from read-only folders";
  Id board = new_board();
  Id a = new_note(board);
  // Deleting a file needs write permission on the folder that holds it, so the note's file cannot
  // be removed and the board's removal fails.
  fs::permissions(store::items_dir(lib.root, board), fs::perms::owner_write,
                  fs::perm_options::remove);
  auto result = edits::purge_board(lib, board);
  // Given back before the first assertion, which may end the test early and would leave a folder
  // that cannot be cleaned up.
  fs::permissions(store::items_dir(lib.root, board), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().chain().front(),
            "removing " + store::board_dir(lib.root, board).string());
  // The board, its item and the stamp are all kept, so the library still lists what is on disk.
  EXPECT_TRUE(edits::find_board(lib, board));
  EXPECT_TRUE(edits::find_item(lib, a));
  EXPECT_TRUE(lib.stamps.count(store::item_rel_path(board, a)));
}
