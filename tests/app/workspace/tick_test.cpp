// The periodic pass: changed files, files opened from outside, preferences and the snapshot.

#include <chrono>
#include <filesystem>

#include "store/prefs.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/open.hpp"
#include "workspace/open_paths.hpp"
#include "workspace/snapshot_writer.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// Every test gets one board and one note, and a watch channel holding only the events the test
// sends itself.
class TickTest : public WorkspaceTest {
 protected:
  std::shared_ptr<watch::WatchChannel> channel = std::make_shared<watch::WatchChannel>();
  Id b, n;

  void SetUp() override {
    WorkspaceTest::SetUp();
    open();
    b = board("b");
    n = note(b, "n");
    ws->open_library().read_watch_events_from(channel);
    ws->library_changed();
  }

  // The false means no events were lost; the lost-events test sends an empty path list with true
  // instead.
  void report(std::vector<fs::path> paths) {
    channel->send(watch::WatchEvent{std::move(paths), false});
  }

  // The title is changed on a copy and written straight to the file, so the library in memory
  // keeps the old one until a tick reads it back. The id must already be in the library.
  void rewrite_outside(const Id& id, const std::string& title) {
    Item item = *lib().item(id);
    item.title = title;
    const fs::path file = store::item_path(root(), item.board, id);
    fixture::write_file(file, format::item_json(item));
    age_file(file);
  }
};

TEST_F(TickTest, OwnWritesReloadNothing) {
  edit_title(n, "mine");
  // Read after the edit, so the edit's own effect on the revision is not counted.
  const uint64_t revision = ws->revision();
  const fs::path file = store::item_path(root(), b, n);
  report({file});
  report({file, store::board_json_path(root(), b)});
  workspace_tick(*ws);
  EXPECT_EQ(ws->revision(), revision);
  EXPECT_TRUE(ws->open_library().changed_paths().empty());
}

TEST_F(TickTest, OutsideRewriteIsTakenOnceHoweverOftenReported) {
  rewrite_outside(n, "from a sync tool");
  const fs::path file = store::item_path(root(), b, n);
  const uint64_t revision = ws->revision();
  // Three events for one path wait in the channel before a single tick, and the revision may rise
  // by just one.
  for (int i = 0; i < 3; ++i) report({file});
  workspace_tick(*ws);
  EXPECT_EQ(lib().item(n)->title, "from a sync tool");
  EXPECT_EQ(ws->revision(), revision + 1);
}

TEST_F(TickTest, ShownBoardFoundInTheTrashReturnsToTheBoardsHome) {
  ws->view_state().set_view(board::MainView::board_view(b));
  // Only the file says the board is in the trash; the copy in memory is untouched, so the view can
  // change only through the tick.
  Board trashed = *lib().board(b);
  trashed.deletedAt = 1;
  const fs::path file = store::board_json_path(root(), b);
  fixture::write_file(file, format::board_json(trashed));
  age_file(file);
  report({file});
  workspace_tick(*ws);
  EXPECT_EQ(ws->view_state().view(), board::MainView::boards());
}

TEST_F(TickTest, LostEventsFallBackToARescanByStamps) {
  rewrite_outside(n, "changed while events were lost");
  Id gone = note(b, "to be deleted");
  fs::remove(store::item_path(root(), b, gone));
  // Neither the rewritten note nor the deleted one is named, so the tick has to find both by
  // itself.
  channel->send(watch::WatchEvent{{}, true});
  // One tick may handle only part of the work, so the loop after it goes on until no changed path
  // is left.
  workspace_tick(*ws);
  while (!ws->open_library().changed_paths().empty()) workspace_tick(*ws);
  EXPECT_EQ(lib().item(n)->title, "changed while events were lost");
  EXPECT_EQ(lib().item(gone), nullptr);
}

TEST_F(TickTest, ABurstOfEventsIsHandledInShareAndNothingIsMissed) {
  // A larger library written straight to disk, then opened.
  constexpr int kItems = 500;
  std::vector<Id> ids;
  for (int i = 0; i < kItems; ++i) {
    Item item = Item::create(b, ItemKind::Note);
    item.title = "item " + std::to_string(i);
    fixture::write_file(store::item_path(root(), b, item.id), format::item_json(item));
    ids.push_back(item.id);
  }
  // The 500 files went past the library in memory, so it is opened again from disk to know them.
  Result<Library> reopened = Library::open(root());
  ASSERT_TRUE(reopened);
  lib() = std::move(reopened).value();

  // 10,000 events: every file named many times, one in five rewritten by another program.
  std::vector<watch::WatchEvent> events;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < kItems; ++i) {
      channel->send(watch::WatchEvent{{store::item_path(root(), b, ids[i])}, false});
    }
    // The 100 files 0, 5, ... 495 are rewritten after the first round is queued but before any
    // tick, so the new titles are on disk when the first event is read.
    if (round == 0) {
      for (int i = 0; i < kItems; i += 5) rewrite_outside(ids[i], "rewritten " + std::to_string(i));
    }
  }
  int ticks = 0;
  do {
    workspace_tick(*ws);
    // Turns a pass that never finishes into a failure: 999 ticks are allowed, the 1000th fails.
    ASSERT_LT(++ticks, 1000);
  } while (!ws->open_library().changed_paths().empty());
  for (int i = 0; i < kItems; ++i) {
    const std::string want =
        i % 5 == 0 ? "rewritten " + std::to_string(i) : "item " + std::to_string(i);
    ASSERT_EQ(lib().item(ids[i])->title, want);
  }
}

TEST_F(TickTest, OpenedFilesJoinThePendingImports) {
  pending_open_paths().append({"/tmp/a.moodboard", "/tmp/b.tessarinelib"});
  // Queued second but expected first, because the tick adds the opened files behind imports that
  // are already waiting.
  ws->open_library().queue_imports({"/tmp/earlier"});
  workspace_tick(*ws);
  EXPECT_EQ(ws->open_library().pending_imports(),
            (std::vector<fs::path>{"/tmp/earlier", "/tmp/a.moodboard", "/tmp/b.tessarinelib"}));
  // The queue must be drained, or the next tick would find the same files again.
  EXPECT_TRUE(pending_open_paths().take_all().empty());
}

TEST_F(TickTest, DirtyPreferencesAreSavedOnceAndOnlyThen) {
  const fs::path file = data_dir() / "prefs.json";
  workspace_tick(*ws);
  EXPECT_FALSE(fs::exists(file)) << "nothing dirty, nothing written";
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    prefs.canvasViews[b] = board::View{10, 20, 0.5f};
  });
  workspace_tick(*ws);
  EXPECT_FALSE(ws->open_library().prefs_dirty());
  // Loaded from disk, which shows the change reached the file and not just memory.
  EXPECT_EQ(load_prefs(data_dir()).canvasViews.at(b), (board::View{10, 20, 0.5f}));
  age_file(file);
  // Taken after age_file, so that a differing stamp can only come from the second tick.
  const Stamp written = *store::file_stamp(file);
  workspace_tick(*ws);
  EXPECT_EQ(*store::file_stamp(file), written);
}

TEST_F(TickTest, SnapshotWaitsForMoreThanTwoQuietSeconds) {
  const fs::path file = cache_dir() / "library-snapshot.json";
  ws->library_changed();
  workspace_tick(*ws);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ws->changes().snapshot_dirty());

  // Moves the last change back 2.1 seconds, just over the limit, so the test need not sleep.
  ws->changes().backdate_last_change(std::chrono::milliseconds(2100));
  workspace_tick(*ws);
  EXPECT_FALSE(ws->changes().snapshot_dirty());
  // The flag is already clear before the writer has to be done, so the file can be loaded only
  // after this wait.
  ws->snapshot_writer().wait();
  std::optional<Snapshot> snapshot = snapshot::load_snapshot(cache_dir());
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->items.size(), lib().items.size());

  // Not written again until the next change.
  fs::remove(file);
  workspace_tick(*ws);
  // Without this wait, a write still under way could be missed by the check below.
  ws->snapshot_writer().wait();
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
