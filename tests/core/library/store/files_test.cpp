/*
 * Checks that saving a board or an item writes its file and records the file's stamp in the
 * library, and that a failed save leaves the recorded stamp as it was. Each test uses an empty
 * Library rooted in a temporary folder, so lib.stamps is the state to watch. The last test covers
 * the copies that pair a record with its stamp, which can be had only after a save.
 */
#include "tessarine/library/store/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using tessarine::test::read_file;
using tessarine::test::TempDir;
using tessarine::test::write_file;
namespace fs = std::filesystem;

TEST(SaveRecords, WritesTheFileAndRecordsItsStamp) {
  TempDir tmp;
  Library lib;
  lib.root = tmp.path();
  Board board = Board::create("b");
  Item item = Item::create(board.id, ItemKind::Note);
  item.title = "note";
  ASSERT_TRUE(store::save_board(lib, board).ok());
  ASSERT_TRUE(store::save_item(lib, item).ok());

  EXPECT_EQ(read_file(store::board_json_path(lib.root, board.id)), format::board_json(board));
  EXPECT_EQ(read_file(store::item_path(lib.root, board.id, item.id)), format::item_json(item));
  // Stamps are keyed by the path relative to the root, while file_stamp needs the full path.
  EXPECT_EQ(lib.stamps.at(store::board_rel_path(board.id)),
            *store::file_stamp(store::board_json_path(lib.root, board.id)));
  EXPECT_EQ(lib.stamps.at(store::item_rel_path(board.id, item.id)),
            *store::file_stamp(store::item_path(lib.root, board.id, item.id)));
  // Saving touches only the disk and the stamps. A caller that wants the record in memory has to
  // put it into the maps itself.
  EXPECT_TRUE(lib.items.empty());
  EXPECT_TRUE(lib.boards.empty());
}

// No board is saved here: an item's folder is derived from its board field and created when
// needed.
TEST(SaveRecords, ItemGoesToTheFolderOfItsBoardField) {
  TempDir tmp;
  Library lib;
  lib.root = tmp.path();
  Item item = Item::create(Id::random(), ItemKind::Image);
  ASSERT_TRUE(store::save_item(lib, item).ok());
  Id old_board = item.board;
  item.board = Id::random();
  ASSERT_TRUE(store::save_item(lib, item).ok());
  EXPECT_TRUE(
      fs::exists(store::item_path(lib.root, old_board, item.id)));  // moving is the caller's job
  EXPECT_TRUE(fs::exists(store::item_path(lib.root, item.board, item.id)));
  // The old path keeps its stamp as well as its file, so a caller that moves an item has both to
  // clear away.
  EXPECT_EQ(lib.stamps.size(), 2u);
}

TEST(SaveRecords, FailedSaveKeepsTheOldStampAndFile) {
  TempDir tmp;
  Library lib;
  lib.root = tmp.path();
  Item item = Item::create(Id::random(), ItemKind::Note);
  ASSERT_TRUE(store::save_item(lib, item).ok());
  const Stamp before = lib.stamps.at(store::item_rel_path(item.board, item.id));

  // The file's path is taken by a folder holding something: the rename cannot replace it.
  fs::path path = store::item_path(lib.root, item.board, item.id);
  fs::remove(path);
  fs::create_directories(path / "x");
  item.title = "changed";
  auto r = store::save_item(lib, item);
  ASSERT_FALSE(r.ok());
  // The first entry of the chain names the step and its target, which tells the reader where the
  // save stopped.
  EXPECT_EQ(r.error().chain().front(), "renaming into " + path.string());
  // The stamp is recorded only after the rename has succeeded, so the old one survives although
  // its file is gone.
  EXPECT_EQ(lib.stamps.at(store::item_rel_path(item.board, item.id)), before);
}

TEST(SaveRecords, ReadOnlyBoardFolderFailsWithTheWholeChain) {
  TempDir tmp;
  Library lib;
  lib.root = tmp.path();
  Item item = Item::create(Id::random(), ItemKind::Note);
  ASSERT_TRUE(store::save_item(lib, item).ok());
  const Stamp before = lib.stamps.at(store::item_rel_path(item.board, item.id));
  const fs::path dir = store::items_dir(lib.root, item.board);
  // Opens the folders from the board up to and including the temporary one, so that an
  // unprivileged process can reach the items folder. That folder then gets 0555: it can be read
  // and entered, but no file can be created in it.
  for (fs::path p = dir.parent_path(); p != tmp.path().parent_path(); p = p.parent_path())
    ::chmod(p.c_str(), 0755);
  ::chmod(dir.c_str(), 0555);
  // Permission bits do not stop root, so the save runs without privileges. What it finds comes
  // back as one text, in the form "chain size|message|stamp kept".
  std::string outcome = tessarine::test::without_privileges([&] {
    Item changed = item;
    changed.title = "changed";
    auto r = store::save_item(lib, changed);
    if (r.ok()) return std::string("saved");
    bool same = lib.stamps.at(store::item_rel_path(item.board, item.id)) == before;
    return std::to_string(r.error().chain().size()) + "|" + r.error().message() + "|" +
           (same ? "stamp kept" : "stamp changed");
  });
  // A search from position 0 that must match at 0 is a test for a prefix. It ends with "/."
  // because the temporary file is hidden; the middle of its name is not fixed, so the ".tmp" end
  // is searched for separately below.
  EXPECT_EQ(outcome.rfind("2|creating " + (dir / ".").string(), 0), 0u) << outcome;
  EXPECT_NE(outcome.find(".tmp: Permission denied (os error 13)|stamp kept"), std::string::npos)
      << outcome;
  // The item was created without a title, so an empty one shows that the old file is still in
  // place and readable.
  EXPECT_EQ(format::parse_item(read_file(store::item_path(lib.root, item.board, item.id)))->title,
            "");
}

TEST(SaveRecords, StampedCopiesNeedARecordedStamp) {
  TempDir tmp;
  Library lib;
  lib.root = tmp.path();
  Cow<Board> board(Board::create("b"));
  Cow<Item> item(Item::create(board->id, ItemKind::Note));
  // With no stamp recorded there is nothing to pair the record with, and the result is empty
  // instead of carrying a made-up stamp.
  EXPECT_FALSE(store::stamped_board(lib, board).has_value());
  EXPECT_FALSE(store::stamped_item(lib, item).has_value());

  ASSERT_TRUE(store::save_board(lib, *board).ok());
  ASSERT_TRUE(store::save_item(lib, *item).ok());
  auto sb = store::stamped_board(lib, board);
  auto si = store::stamped_item(lib, item);
  ASSERT_TRUE(sb && si);
  EXPECT_EQ(sb->path, store::board_rel_path(board->id));
  EXPECT_EQ(sb->stamp, lib.stamps.at(sb->path));
  // The result shares the given record rather than holding a different one.
  EXPECT_TRUE(sb->board.same(board));
  EXPECT_EQ(si->path, store::item_rel_path(board->id, item->id));
  EXPECT_TRUE(si->item.same(item));
}
