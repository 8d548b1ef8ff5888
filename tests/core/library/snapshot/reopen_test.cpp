#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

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
  fs::remove(store::item_path(d.lib.root, a, gone));

  auto shown = snapshot::library_from_snapshot(*snapshot::load_snapshot(cache.path()), d.lib.root);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->items.count(gone));  // shown at once, as last known
  Snapshot reusable = snapshot::build_snapshot(*shown);
  auto reopened = Library::open(d.lib.root, &reusable);
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(reopened->items.count(kept));
  EXPECT_FALSE(reopened->items.count(gone));
  EXPECT_FALSE(reopened->stamps.count(store::item_rel_path(a, gone)));
}
