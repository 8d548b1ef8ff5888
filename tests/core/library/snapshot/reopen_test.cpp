/*
 * Checks that a library shown from a snapshot and then reopened agrees with its folder. The path
 * is the same as for a program start: write or build a snapshot, make a Library from it, then open
 * the folder with the snapshot as a source of reusable records. The folder has the last word, so
 * files changed, added or removed since the snapshot must show in the reopened library.
 */
#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/library/store/share_unchanged.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

// Equal sizes plus each wanted id being present prove that the key sets match. The ASSERT stops
// this helper before at() could throw, but does not stop the test that called it.
void expect_same_records(const Library& got, const Library& want) {
  EXPECT_EQ(got.boards.size(), want.boards.size());
  for (const auto& [id, board] : want.boards) {
    ASSERT_TRUE(got.boards.count(id)) << id.str();
    EXPECT_TRUE(*got.boards.at(id) == *board) << id.str();
  }
  EXPECT_EQ(got.items.size(), want.items.size());
  for (const auto& [id, item] : want.items) {
    ASSERT_TRUE(got.items.count(id)) << id.str();
    EXPECT_TRUE(*got.items.at(id) == *item) << id.str();
  }
  EXPECT_EQ(got.stamps, want.stamps);
  EXPECT_EQ(got.manifest.id, want.manifest.id);
}

}  // namespace

TEST(SnapshotReopen, ALibraryFromTheSnapshotEqualsTheOneOpenedFromDisk) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id b = d.board("B").id;
  for (int i = 0; i < 20; ++i) d.item(i % 2 ? a : b, ItemKind::Note, "n" + std::to_string(i));
  auto opened = Library::open(d.lib.root);
  ASSERT_TRUE(opened) << opened.error().message();

  test::TempDir cache;
  snapshot::write_snapshot(*opened, cache.path());
  auto snap = snapshot::load_snapshot(cache.path());
  // The snapshot is moved into the library below, so it cannot be used again after that call.
  ASSERT_TRUE(snap);
  auto shown = snapshot::library_from_snapshot(std::move(*snap), d.lib.root);
  ASSERT_TRUE(shown);
  expect_same_records(*shown, *opened);
}

TEST(SnapshotReopen, TheReopenDropsRecordsOfFilesThatAreGone) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id kept = d.item(a, ItemKind::Note, "kept").id;
  const Id gone = d.item(a, ItemKind::Note, "gone").id;
  test::TempDir cache;
  snapshot::write_snapshot(d.lib, cache.path());
  // The snapshot is written before the file goes, so it still lists the removed item.
  fs::remove(store::item_path(d.lib.root, a, gone));

  auto shown = snapshot::library_from_snapshot(*snapshot::load_snapshot(cache.path()), d.lib.root);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->items.count(gone));  // shown at once, as last known
  Snapshot reusable = snapshot::build_snapshot(*shown);
  auto reopened = Library::open(d.lib.root, &reusable);
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(reopened->items.count(kept));
  EXPECT_FALSE(reopened->items.count(gone));
  // The stamp must go along with the record; a stamp left behind would describe a file that no
  // longer exists.
  EXPECT_FALSE(reopened->stamps.count(store::item_rel_path(a, gone)));
}

TEST(SnapshotReopen, AReopenSharingWhatDidNotChangeHoldsWhatTheFolderHolds) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  // A copy, so the new title given to it below reaches the disk but not `shown`.
  Board renamed = d.board("B");
  std::vector<Id> items;
  for (int i = 0; i < 40; ++i) items.push_back(d.item(i % 2 ? a : renamed.id).id);
  const Library shown = d.lib;
  // Outside changes: a board and an item rewritten (their sizes change), an item added, an item
  // removed.
  renamed.title = "renamed on disk";
  fixture::write_file(store::board_json_path(d.lib.root, renamed.id), format::board_json(renamed));
  Item changed = *shown.item(items[0]);
  changed.title = "changed on disk";
  fixture::write_file(store::item_path(d.lib.root, changed.board, changed.id),
                      format::item_json(changed));
  Item added = Item::create(a, ItemKind::Note);
  fixture::write_file(store::item_path(d.lib.root, a, added.id), format::item_json(added));
  // This refers to the record in `shown`, which stays valid after the file is removed.
  const Item& removed = *shown.item(items[1]);
  fs::remove(store::item_path(d.lib.root, removed.board, removed.id));

  const Snapshot reusable = snapshot::build_snapshot(shown);
  auto reopened = Library::open(d.lib.root, &reusable);
  ASSERT_TRUE(reopened);
  store::share_unchanged(*reopened, shown);

  // Opened without a snapshot, this library is read from the files alone and serves as the measure
  // for the reopened one.
  auto from_disk = Library::open(d.lib.root);
  ASSERT_TRUE(from_disk);
  expect_same_records(*reopened, *from_disk);
  EXPECT_EQ(reopened->board(renamed.id)->title, "renamed on disk");
  EXPECT_EQ(reopened->item(items[0])->title, "changed on disk");
  // Items 0 and 1 were rewritten and removed, so sharing is expected from 2 on. same() asks for
  // the very same stored record, where == would also accept an equal copy.
  for (size_t i = 2; i < items.size(); ++i)
    EXPECT_TRUE(reopened->items.at(items[i]).same(shown.items.at(items[i]))) << i;
  // Adding and removing items on this board leaves its own board.json untouched, so its record is
  // still shared.
  EXPECT_TRUE(reopened->boards.at(a).same(shown.boards.at(a)));
}
