// "library-snapshot.json" written off the main thread: the same bytes as a write on the
// calling thread, from the library as it was when handed over, in the order asked for, and
// whole when the writer goes away while writing.

#include "workspace/snapshot_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/qt_app.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::string text;
  if (auto read = store::read_whole_file(path)) text = std::move(*read);
  return text;
}

class SnapshotWriterTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  Library lib;
  Id board;

  // Large enough that encoding it takes a good many milliseconds, so edits made right after
  // handing it over fall within the write.
  void SetUp() override {
    test::qt_app();
    lib.root = dir.path() / "Library";
    Board b = Board::create("B");
    board = b.id;
    lib.stamps[store::board_rel_path(board)] = Stamp{10, 20};
    lib.boards.insert_or_assign(board, Cow<Board>(std::move(b)));
    for (int i = 0; i < 20000; ++i) {
      Item item = Item::create(board, ItemKind::Note);
      item.title = "note " + std::to_string(i);
      item.text = std::string(200, 'x');
      lib.stamps[store::item_rel_path(board, item.id)] = Stamp{uint64_t(i), u128(i) << 64};
      const Id id = item.id;
      lib.items.insert_or_assign(id, Cow<Item>(std::move(item)));
    }
  }

  fs::path cache() const { return dir.path() / "cache"; }
  std::string written() const { return read_file(cache() / "library-snapshot.json"); }
  std::string text_of(const Library& library) const {
    return snapshot::snapshot_json(snapshot::build_snapshot(library)).value();
  }
  // Renames every item and drops one stamp, as edits and a purge would.
  void edit_everything(const std::string& title) {
    for (const auto& [id, item] : Library(lib).items) lib.items.at(id).mut().title = title;
    lib.stamps.erase(lib.stamps.begin()->first);
  }
};

TEST_F(SnapshotWriterTest, WritesTheBytesAWriteOnTheCallingThreadWrites) {
  SnapshotWriter writer;
  writer.write(lib, cache());
  writer.wait();
  snapshot::write_snapshot(lib, dir.path() / "foreground");
  const std::string text = written();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, read_file(dir.path() / "foreground" / "library-snapshot.json"));
  EXPECT_EQ(snapshot::load_snapshot(cache())->items.size(), 20000u);
}

TEST_F(SnapshotWriterTest, EditsWhileWritingWaitForTheNextSnapshot) {
  SnapshotWriter writer;
  const std::string before = text_of(lib);
  writer.write(lib, cache());
  edit_everything("renamed while writing");
  writer.wait();
  EXPECT_EQ(written(), before) << "the write saw edits made after it was handed its library";

  writer.write(lib, cache());
  writer.wait();
  EXPECT_EQ(written(), text_of(lib));
  EXPECT_NE(written().find("renamed while writing"), std::string::npos);
}

TEST_F(SnapshotWriterTest, TheLastSnapshotAskedForIsTheOneLeft) {
  SnapshotWriter writer;
  for (int round = 0; round < 6; ++round) {
    edit_everything("round " + std::to_string(round));
    writer.write(lib, cache());
  }
  writer.wait();
  EXPECT_EQ(written(), text_of(lib));
}

TEST_F(SnapshotWriterTest, AWriterGoingAwayFinishesItsWriteFirst) {
  auto writer = std::make_unique<SnapshotWriter>();
  writer->write(lib, cache());
  edit_everything("after");
  writer->write(lib, cache());
  writer.reset();
  EXPECT_EQ(written(), text_of(lib));
  std::optional<Snapshot> snapshot = snapshot::load_snapshot(cache());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->items.size(), snapshot::build_snapshot(lib).items.size());
  // Nothing is left beside it (no temporary file of an unfinished write).
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cache())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
