// Building the main window: preferences, library location, the snapshot's fast path or the
// full open, the fallback to the default library, the thumbnails already made.

#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "main_window/build_main_window.hpp"
#include "main_window/workspace_view.hpp"
#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "support/eventually.hpp"
#include "support/workspace_fixture.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/open.hpp"
#include "workspace/snapshot_prefetch.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

using tessarine::testing_support::eventually;

namespace {

// Builds real main windows over a temporary home. TESSARINE_HOME points into that folder, so
// preferences, libraries and caches are all read and written there.
class BuildTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the window that works on its files.
  test::TempDir home;
  std::unique_ptr<QMainWindow> window;
  // A QPointer turns null when its object is destroyed, so it does not dangle once the window is
  // gone.
  QPointer<Workspace> ws;

  void SetUp() override {
    qt_app();
    ::setenv("TESSARINE_HOME", home.path().c_str(), 1);
  }
  void TearDown() override {
    // The window goes while the variable and the folder it depends on still exist.
    window.reset();
    ::unsetenv("TESSARINE_HOME");
  }

  fs::path data() const { return home.path() / "data"; }
  fs::path cache() const { return home.path() / "cache"; }
  fs::path default_root() const { return default_library_folder(data()); }

  // The window is never shown here, unlike in the test of a window on the screen. A snapshot read
  // ahead is passed as a plain pointer, so the caller keeps it alive.
  Workspace& build(SnapshotPrefetch* read_ahead = nullptr) {
    window = std::make_unique<QMainWindow>();
    ws = build_main_window(window.get(), nullptr, std::chrono::steady_clock::now(), nullptr,
                           read_ahead);
    return *ws;
  }
  std::vector<ToastRecord> toasts() const { return ws->toasts()->log(); }

  // A library on disk with one board and one note, and a snapshot of it in the cache folder.
  Library make_library(const fs::path& root, bool snapshot) {
    Result<Library> lib = Library::open(root);
    EXPECT_TRUE(lib);
    Id b = *edits::create_board(*lib, "saved board");
    Item note = Item::create(b, ItemKind::Note);
    note.title = "saved note";
    EXPECT_TRUE(edits::add_item(*lib, note, std::nullopt));
    // The cache folder holds one snapshot, so a later call with `snapshot` set replaces it, while
    // a call without it leaves an earlier one in place.
    if (snapshot) snapshot::write_snapshot(*lib, cache());
    return std::move(lib).value();
  }
};

TEST_F(BuildTest, FirstStartCreatesTheDefaultLibrary) {
  Workspace& w = build();
  EXPECT_EQ(window->windowTitle(), "Tessarine");
  EXPECT_TRUE(fs::exists(store::manifest_path(default_root())));
  EXPECT_EQ(w.library().root, default_root());
  EXPECT_EQ(w.view_state().view(), board::MainView::boards());
  // Dirty means that the library came from disk and the cache has no matching snapshot yet; a
  // library taken from the snapshot starts clean. The tests below use this to tell the two paths
  // apart.
  EXPECT_TRUE(w.changes().snapshot_dirty());
  EXPECT_TRUE(w.open_library().watching());
  EXPECT_TRUE(toasts().empty());
  auto* root = qobject_cast<WorkspaceView*>(window->centralWidget());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->workspace(), &w);
}

TEST_F(BuildTest, SnapshotOfTheFolderIsShownAtOnceThenReopened) {
  Library saved = make_library(default_root(), true);
  // Changed on disk after the snapshot: the reopen picks it up.
  Id extra_board = *edits::create_board(saved, "made after the snapshot");

  Workspace& w = build();
  EXPECT_FALSE(w.changes().snapshot_dirty()) << "taken from the snapshot";
  EXPECT_EQ(w.library().items.size(), 1u);
  // The window starts with the older state; the board appears only when the reopen has replaced
  // the library.
  EXPECT_EQ(w.library().board(extra_board), nullptr);
  EXPECT_TRUE(eventually([&] { return w.library().board(extra_board) != nullptr; }));
  EXPECT_TRUE(w.changes().snapshot_dirty());
}

TEST_F(BuildTest, AWindowOnTheScreenShowsTheSnapshotBeforeReadingTheFolder) {
  Library saved = make_library(default_root(), true);
  Id extra_board = *edits::create_board(saved, "made after the snapshot");

  window = std::make_unique<QMainWindow>();
  window->resize(800, 600);
  // Shown before the build, which puts off reading the folder until a frame has been drawn.
  window->show();
  ws = build_main_window(window.get(), nullptr, std::chrono::steady_clock::now());
  // Watching the folder starts with the real open, so it must still be off here, although a hidden
  // window has it on as soon as the first build returns.
  EXPECT_FALSE(ws->open_library().watching())
      << "nothing of the folder is read before the first frame";
  EXPECT_TRUE(eventually([&] { return ws->library().board(extra_board) != nullptr; }));
  EXPECT_TRUE(ws->open_library().watching());
}

TEST_F(BuildTest, ASnapshotReadAheadIsUsedOnlyForTheCacheFolderItWasReadIn) {
  Library saved = make_library(default_root(), true);
  {
    SnapshotPrefetch ahead(cache());
    Workspace& w = build(&ahead);
    EXPECT_FALSE(w.changes().snapshot_dirty()) << "taken from the snapshot";
    EXPECT_EQ(w.library().items.size(), 1u);
    // Closed inside the block, before the prefetch it was built with is destroyed.
    window.reset();
  }
  // Read in another folder while this one has none: the library is opened from disk.
  const fs::path elsewhere = home.path() / "other cache";
  // The snapshot is of the right library, so the cache folder is the only thing that can rule it
  // out.
  snapshot::write_snapshot(saved, elsewhere);
  // Without this the build could take its own folder's snapshot, and the result would say nothing
  // about the prefetch.
  fs::remove(cache() / "library-snapshot.json");
  SnapshotPrefetch ahead(elsewhere);
  Workspace& w = build(&ahead);
  EXPECT_TRUE(w.changes().snapshot_dirty()) << "opened from disk";
  // One item is found either way; only the dirty flag above shows that it was read from disk.
  EXPECT_EQ(w.library().items.size(), 1u);
}

TEST_F(BuildTest, SnapshotRootWithATrailingSeparatorStillMatches) {
  Library saved = make_library(default_root(), false);
  // As paths, "x" and "x/" do not compare equal, so a plain comparison of the roots would turn
  // this snapshot down.
  saved.root = fs::path(default_root().string() + "/");
  snapshot::write_snapshot(saved, cache());
  Workspace& w = build();
  EXPECT_FALSE(w.changes().snapshot_dirty());
  EXPECT_EQ(w.library().items.size(), 1u);
}

TEST_F(BuildTest, SnapshotOfAnotherFolderOrWithoutManifestIsNotUsed) {
  make_library(home.path() / "elsewhere", true);
  // Made without a snapshot, so the cache still holds the one of the other folder.
  make_library(default_root(), false);
  Workspace& w = build();
  EXPECT_TRUE(w.changes().snapshot_dirty()) << "opened from disk";
  EXPECT_EQ(w.library().root, default_root());
  // Closes the first window before its library's files are changed underneath it.
  window.reset();

  make_library(default_root(), true);
  // The snapshot now names the right folder, but a missing manifest is enough to rule it out.
  fs::remove(store::manifest_path(default_root()));
  Workspace& again = build();
  EXPECT_TRUE(again.changes().snapshot_dirty());
  EXPECT_TRUE(fs::exists(store::manifest_path(default_root())))
      << "the full open makes a new manifest";
}

TEST_F(BuildTest, LibraryThatCannotBeOpenedFallsBackToTheDefault) {
  fixture::LogCapture log;
  const fs::path newer = home.path() / "newer library";
  // Made as a valid library with a snapshot, and only then given a manifest of format 3. The
  // snapshot matches the preferred folder, yet it must not hide the failure to open it.
  make_library(newer, true);
  fixture::write_file(
      store::manifest_path(newer),
      R"({"schemaVersion": 3, "id": ")" + Id::random().str() + R"(", "createdAt": 1})");
  Prefs prefs;
  prefs.libraryPath = newer;
  save_prefs(prefs, data());

  Workspace& w = build();
  // The build goes on with the default library, which is created here, and reports the failure in
  // a single error toast.
  EXPECT_EQ(w.library().root, default_root());
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts()[0].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[0].message, "Could not open the library at " + newer.string() +
                                     ". Using the default library instead.");
  const std::string want = "ERROR Tessarine::workspace: opening library at " + newer.string() +
                           ": This library was written by a newer version of Tessarine (format 3).";
  bool found = false;
  for (const std::string& line : log.lines) found = found || line.rfind(want, 0) == 0;
  EXPECT_TRUE(found);
  // The fallback holds for this run only: the saved preference is not overwritten.
  EXPECT_EQ(load_prefs(data()).libraryPath, newer) << "the next start tries the same folder";
}

TEST_F(BuildTest, ZoomAboveNothingAndTheThumbnailsAlreadyMade) {
  Prefs prefs;
  // A zoom of 0 would shrink everything to nothing, so it is read as 1.
  prefs.zoom = 0;
  save_prefs(prefs, data());
  // Only names ending in exactly ".jpg" count, and they are known without that ending: "a.jpg"
  // gives "a", while "B.JPG" differs in case and "c.jpg.png" ends in ".png". The content "x" is no
  // picture, so the names alone decide.
  for (const char* name : {"a.jpg", "B.JPG", "c.jpg.png", "d.jpg"}) {
    fixture::write_file(cache() / "thumbs" / name, "x");
  }
  Workspace& w = build();
  EXPECT_EQ(w.prefs().zoom, 1.0f);
  EXPECT_EQ(w.enrichment().enrich().thumbs_known, (std::unordered_set<std::string>{"a", "d"}));
}

}  // namespace
