// Watching the library folder, the background reopen and the purge of expired trash.

#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include "support/eventually.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/trash_expiry.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

using tessarine::testing_support::eventually;

namespace {

constexpr TimeMs kDay = 24LL * 60 * 60 * 1000;

bool logged(const fixture::LogCapture& log, const std::string& start) {
  for (const std::string& line : log.lines) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

TEST_F(WorkspaceTest, WatchedFolderChangesAppearAtTheNextTick) {
  open();
  Id b = board("b");
  Id n = note(b, "before");
  ws->watch_library();
  ASSERT_TRUE(ws->open_library().watching());
  ws->start_ticker();
  Item item = *lib().item(n);
  item.title = "written by another program";
  const fs::path file = store::item_path(root(), b, n);
  fixture::write_file(file, format::item_json(item));
  age_file(file);
  EXPECT_TRUE(
      eventually([&] { return lib().item(n)->title == "written by another program"; }, 3000))
      << lib().item(n)->title;
}

TEST_F(WorkspaceTest, AFolderThatCannotBeWatchedIsOnlyLogged) {
  fixture::LogCapture log;
  open();
  ws->watch_library();
  ASSERT_TRUE(ws->open_library().watching());
  const watch::WatchChannel* first = ws->open_library().watch_events();
  const fs::path real_root = lib().root;
  lib().root = home.path() / "missing";
  ws->watch_library();
  EXPECT_TRUE(logged(log, "WARN Tessarine::workspace: cannot watch library: "));
  EXPECT_EQ(ws->open_library().watch_events(), first) << "the running watch is kept";
  lib().root = real_root;
}

class ReopenTest : public WorkspaceTest {
 protected:
  Id b, n1, n2;
  void SetUp() override {
    WorkspaceTest::SetUp();
    open();
    b = board("b");
    n1 = note(b, "one");
    n2 = note(b, "two");
    ws->clear_history();
  }
  // Waits until a reopen has been applied (it ends with library_changed).
  void wait_applied(uint64_t revision_before) {
    ASSERT_TRUE(eventually([&] { return ws->revision() > revision_before; }));
  }
};

TEST_F(ReopenTest, ReopenedLibraryReplacesTheShownOneAndPurges) {
  edit_title(n1, "mine");  // an undo step that must survive the reopen
  put_in_trash(n2, now_ms() - 31 * kDay);
  // Another program changed a file while the window showed the snapshot's state.
  Item outside = *lib().item(n1);
  outside.title = "changed on disk";
  const fs::path file = store::item_path(root(), b, n1);
  fixture::write_file(file, format::item_json(outside));
  age_file(file);

  const uint64_t revision = ws->revision();
  ws->rescan_library();
  wait_applied(revision);
  EXPECT_EQ(lib().item(n1)->title, "changed on disk");
  EXPECT_EQ(lib().item(n2), nullptr) << "expired trash is purged after the reopen";
  EXPECT_TRUE(ws->changes().snapshot_dirty());
  EXPECT_FALSE(ws->history().undo_stack().empty()) << "the undo history is kept";
}

TEST_F(ReopenTest, OutsideChangesArePickedUpAndUnchangedRecordsStayTheVeryOnesShown) {
  const Id n3 = note(b, "three");
  for (int i = 0; i < 60; ++i) note(b, "unchanged " + std::to_string(i));
  // Files changed, added and removed while the program was closed.
  Item outside = *lib().item(n1);
  outside.title = "changed on disk";
  const fs::path changed = store::item_path(root(), b, n1);
  fixture::write_file(changed, format::item_json(outside));
  age_file(changed);
  Item added = Item::create(b, ItemKind::Note);
  added.title = "added on disk";
  fixture::write_file(store::item_path(root(), b, added.id), format::item_json(added));
  fs::remove(store::item_path(root(), b, n2));

  const Cow<Item> unchanged = lib().items.at(n3);
  const Library before = lib();
  query::ItemIndex& index = ws->item_index();
  const uint64_t generation = index.generation();
  const query::ItemSlot changed_slot = *index.slot_of(n1), removed_slot = *index.slot_of(n2);
  const uint64_t revision = ws->revision();
  ws->rescan_library();
  wait_applied(revision);

  EXPECT_EQ(lib().item(n1)->title, "changed on disk");
  ASSERT_NE(lib().item(added.id), nullptr);
  EXPECT_EQ(lib().item(added.id)->title, "added on disk");
  EXPECT_EQ(lib().item(n2), nullptr);
  EXPECT_TRUE(lib().items.at(n3).same(unchanged)) << "the unchanged record is kept, not read again";
  // The maps share with the shown library's all but the few parts that hold what changed, so
  // the window's index looks at what changed only.
  size_t unshared = 0;
  lib().items.for_each_unshared(before.items, [&](const auto&) { ++unshared; });
  EXPECT_LT(unshared, 10u) << "of " << lib().items.size() << " items";
  const auto changed_since = ws->item_index().changed_since(generation);
  ASSERT_TRUE(changed_since);
  const std::set<query::ItemSlot> logged(changed_since->begin(), changed_since->end());
  EXPECT_EQ(logged, (std::set<query::ItemSlot>{changed_slot, removed_slot,
                                               *ws->item_index().slot_of(added.id)}));
}

TEST_F(ReopenTest, FailedReopenKeepsTheShownLibrary) {
  fixture::LogCapture log;
  put_in_trash(n2, now_ms() - 31 * kDay);
  fixture::write_file(
      store::manifest_path(root()),
      R"({"schemaVersion": 3, "id": ")" + Id::random().str() + R"(", "createdAt": 1})");
  bool fetched = false;
  QObject::connect(ws.data(), &Workspace::metadata_wanted,
                   [&](const std::vector<Id>&) { fetched = true; });
  QSignalSpy refreshed(ws.data(), &Entity::refreshed);
  const uint64_t revision = ws->revision();
  ws->rescan_library();
  EXPECT_TRUE(eventually([&] { return logged(log, "ERROR Tessarine::workspace: rescan: "); }));
  EXPECT_TRUE(logged(log,
                     "ERROR Tessarine::workspace: rescan: This library was written by a newer "
                     "version of Tessarine (format 3)."));
  QTest::qWait(50);
  EXPECT_EQ(ws->revision(), revision);
  EXPECT_NE(lib().item(n2), nullptr) << "no purge follows a failed reopen";
  EXPECT_FALSE(fetched);
}

// The reopen reads the folder, then the user edits before its result arrives: every edit made
// meanwhile survives the replacement, in memory and in the files a later save writes.
TEST_F(ReopenTest, EditsMadeDuringASlowReopenAreNotLost) {
  std::promise<void> read_done;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  opener = [&read_done, released](const fs::path& root, const Snapshot* s) {
    Result<Library> opened = Library::open(root, s);
    read_done.set_value();
    released.wait();
    return opened;
  };
  const uint64_t revision_at_start = ws->revision();
  ws->rescan_library();
  read_done.get_future().wait();

  edit_title(n1, "edited during the reopen");
  Id added;
  ASSERT_TRUE(ws->history().step("Add", [&] {
    added = note(b, "added during the reopen");
    return Status();
  }));
  put_in_trash(n2, now_ms());
  Id other = board("board made during the reopen");
  const uint64_t revision = ws->revision();
  ASSERT_GT(revision, revision_at_start);

  release.set_value();
  wait_applied(revision);

  EXPECT_EQ(lib().item(n1)->title, "edited during the reopen");
  ASSERT_NE(lib().item(added), nullptr);
  EXPECT_EQ(lib().item(added)->title, "added during the reopen");
  EXPECT_TRUE(lib().item(n2)->in_trash());
  EXPECT_NE(lib().board(other), nullptr);

  // A later save of another field writes the edited title, not the reopen's older one.
  Item later = *lib().item(n1);
  ASSERT_TRUE(
      ws->save_item_edits(detail::DetailEdits{n1, later.title, "", "a description", later.text}));
  Result<Item> on_disk = store::read_item_file(store::item_path(root(), b, n1));
  ASSERT_TRUE(on_disk);
  EXPECT_EQ(on_disk->title, "edited during the reopen");
  EXPECT_EQ(on_disk->brief, "a description");

  // And the steps made meanwhile can still be undone.
  ws->undo_change();  // the description
  ws->undo_change();  // the addition
  EXPECT_TRUE(lib().item(added)->in_trash());
  ws->undo_change();  // the title
  EXPECT_EQ(lib().item(n1)->title, "one");
}

TEST_F(ReopenTest, ReopenAfterWindowClosedIsDropped) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  opener = [released](const fs::path& root, const Snapshot* s) {
    released.wait();
    return Library::open(root, s);
  };
  ws->rescan_library();
  window.reset();
  release.set_value();
  QTest::qWait(100);  // the result arrives for nobody
  EXPECT_FALSE(ws);
}

TEST_F(WorkspaceTest, ExpiredTrashIsPurgedForGoodWithoutAnUndoStep) {
  fixture::LogCapture log;
  open();
  const TimeMs now = now_ms();
  Id old_board = board("old");
  Id with_board = note(old_board, "went with its board");
  Id live = board("live");
  Id expired = note(live, "expired");
  Id recent = note(live, "recent");
  Item gone_with = *lib().item(with_board);
  gone_with.deletedAt = now - 31 * kDay;
  gone_with.trashedWithBoard = true;
  ASSERT_TRUE(store::save_item(lib(), gone_with));
  lib().items.insert_or_assign(with_board, Cow<Item>(gone_with));
  put_board_in_trash(old_board, now - 31 * kDay);
  put_in_trash(expired, now - 30 * kDay - 1000);
  put_in_trash(recent, now - 29 * kDay);
  ws->changes().note_snapshot_written();

  ws->purge_expired_trash();
  EXPECT_EQ(lib().board(old_board), nullptr);
  EXPECT_FALSE(fs::exists(store::board_dir(root(), old_board)));
  EXPECT_EQ(lib().item(with_board), nullptr);
  EXPECT_EQ(lib().item(expired), nullptr);
  EXPECT_FALSE(fs::exists(store::item_path(root(), live, expired)));
  EXPECT_NE(lib().item(recent), nullptr);
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_TRUE(ws->changes().snapshot_dirty());
  EXPECT_TRUE(logged(log, "INFO Tessarine::workspace: purged 2 expired trash entries"));
}

TEST_F(WorkspaceTest, PurgeStartsTheLinksWaitingForMetadataAndScreenshots) {
  open();
  Id b = board("links");
  for (int i = 0; i < 60; ++i) bookmark(b, "", "https://example.com/" + std::to_string(i));
  for (int i = 0; i < 25; ++i) bookmark(b, "titled", "https://example.org/" + std::to_string(i));
  Id trashed = bookmark(b, "", "https://trashed.example/");
  put_in_trash(trashed, now_ms());
  std::vector<std::vector<Id>> fetches;
  std::vector<Id> screenshots;
  QObject::connect(ws.data(), &Workspace::metadata_wanted,
                   [&](const std::vector<Id>& ids) { fetches.push_back(ids); });
  QObject::connect(ws.data(), &Workspace::page_snapshot_wanted,
                   [&](const Id& id) { screenshots.push_back(id); });
  ws->purge_expired_trash();
  ASSERT_EQ(fetches.size(), 1u);
  EXPECT_EQ(fetches[0].size(), 50u);
  EXPECT_EQ(screenshots.size(), 20u);
  for (const Id& id : fetches[0]) {
    EXPECT_TRUE(lib().item(id)->title.empty());
    EXPECT_NE(id, trashed);
  }
  for (const Id& id : screenshots) EXPECT_EQ(lib().item(id)->title, "titled");

  // Offline (nothing installed): the purge still runs.
  QObject::disconnect(ws.data(), &Workspace::metadata_wanted, nullptr, nullptr);
  QObject::disconnect(ws.data(), &Workspace::page_snapshot_wanted, nullptr, nullptr);
  ws->purge_expired_trash();
}

TEST(TrashExpiry, ThirtyDaysToTheMillisecond) {
  Library lib;
  const TimeMs now = 10 * query::kTrashExpiryMs;
  auto add_item = [&](std::optional<TimeMs> deleted, Id board) {
    Item item = Item::create(board, ItemKind::Note);
    item.deletedAt = deleted;
    lib.items.insert_or_assign(item.id, Cow<Item>(item));
    return item.id;
  };
  Board expired_board = Board::create("expired");
  expired_board.deletedAt = now - query::kTrashExpiryMs - 1;
  lib.boards.insert_or_assign(expired_board.id, Cow<Board>(expired_board));
  Board live = Board::create("live");
  lib.boards.insert_or_assign(live.id, Cow<Board>(live));
  const Id exactly = add_item(now - query::kTrashExpiryMs, live.id);
  const Id one_ms_older = add_item(now - query::kTrashExpiryMs - 1, live.id);
  add_item(std::nullopt, live.id);
  add_item(now - 2 * query::kTrashExpiryMs, expired_board.id);  // goes with its board

  query::ExpiredTrash expired = query::expired_trash(lib, now);
  EXPECT_EQ(expired.boards, std::vector<Id>{expired_board.id});
  EXPECT_EQ(expired.items, std::vector<Id>{one_ms_older});
  EXPECT_EQ(expired.count(), 2u);
  (void)exactly;
}

}  // namespace
