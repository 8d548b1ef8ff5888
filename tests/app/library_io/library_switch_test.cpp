// Moving the window to another library folder: opening the library found there, or copying the
// current one into it; refusals leave everything as it was.

#include "library_io/library_switch.hpp"

#include "store/library_location.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/library/store/open.hpp"
#include "transfer_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// Starts each test with state that a switch must clear and a refusal must keep: an open board, a
// selected note and one undo step.
class LibrarySwitchTest : public TransferTest {
 protected:
  Id shown_board;

  void SetUp() override {
    TransferTest::SetUp();
    open();
    shown_board = board("Here");
    Id n = note(shown_board, "a note");
    edit_title(n, "renamed");
    ws->view_state().set_view(board::MainView::board_view(shown_board));
    ws->selection().set({n});
  }

  // After a switch: the other library is shown from the boards home with no history.
  void expect_switched_to(const fs::path& new_root) {
    // Checks memory and disk separately: ws->prefs() is what the window holds, while load_prefs
    // reads the saved file again. The last check makes sure that the new folder is being watched
    // for changes.
    EXPECT_EQ(lib().root, new_root);
    EXPECT_TRUE(ws->history().undo_stack().empty() && ws->history().redo_stack().empty());
    EXPECT_TRUE(ws->view_state().view() == board::MainView::boards());
    EXPECT_TRUE(ws->selection().ids().empty());
    EXPECT_EQ(ws->prefs().libraryPath, new_root);
    EXPECT_EQ(load_prefs(data_dir()).libraryPath, new_root) << "the preferences were saved";
    ASSERT_TRUE(ws->open_library().watching());
  }
};

TEST_F(LibrarySwitchTest, EmptyFolderGetsACopyOfTheCurrentLibrary) {
  const fs::path chosen = home.path() / "cloud";
  fs::create_directories(chosen);
  // A hidden entry in the old library, to show that the copy passes over such names.
  fs::create_directories(root() / ".hidden");
  switch_library_folder(*ws, chosen);

  // The copy goes into a subfolder of the chosen folder and not directly into it.
  const fs::path new_root = chosen / "Tessarine Library";
  expect_switched_to(new_root);
  ASSERT_EQ(lib().boards.size(), 1u);
  // The board is found by its old id, so the copy keeps ids and does not create new ones.
  EXPECT_EQ(lib().board(shown_board)->title, "Here");
  EXPECT_FALSE(fs::exists(new_root / ".hidden"));
  EXPECT_TRUE(fs::exists(root() / "library.json")) << "the old copy stays";
  EXPECT_EQ(toast_texts().back(), strfmt("Library copied to {}. The old copy at {} was kept; "
                                         "delete it when you are happy.",
                                         new_root.string(), root().string()));
}

TEST_F(LibrarySwitchTest, ExistingLibrariesAreOpenedWhereTheyAre) {
  struct Case {
    std::string chosen;  // below the home folder
    std::string library;
  };
  // The chosen folder may be a library itself or hold one in a "Tessarine Library" subfolder.
  // Either way the library is opened in place and nothing is copied.
  const Case cases[] = {
      {"holds-one", "holds-one"},
      {"parent", "parent/Tessarine Library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const fs::path other = home.path() / c.library;
    Result<Library> made = Library::open(other);
    ASSERT_TRUE(made);
    // The current library has a board named "Here", so finding just "There" proves that the other
    // library was opened and not overwritten with a copy.
    ASSERT_TRUE(edits::create_board(*made, "There"));

    switch_library_folder(*ws, home.path() / c.chosen);
    expect_switched_to(other);
    ASSERT_EQ(lib().boards.size(), 1u);
    EXPECT_EQ(lib().boards.begin()->second->title, "There");
    EXPECT_EQ(toast_texts().back(), "Opened the library at " + other.string());
  }
}

TEST_F(LibrarySwitchTest, DefaultFolderClearsTheStoredLocation) {
  const fs::path default_root = default_library_folder(data_dir());
  // The library must already exist here, or the switch would treat the folder as an empty one and
  // copy into a subfolder of it.
  ASSERT_TRUE(Library::open(default_root));
  // A location is stored first so that clearing it can be seen. Having none stands for the default
  // folder.
  ws->open_library().change_prefs_later([&](Prefs& prefs) { prefs.libraryPath = root(); });
  switch_library_folder(*ws, default_root);
  EXPECT_EQ(lib().root, default_root);
  EXPECT_FALSE(ws->prefs().libraryPath);
}

TEST_F(LibrarySwitchTest, RefusalsLeaveTheWindowAsItWas) {
  const fs::path inside = root() / "boards";
  const fs::path bad = home.path() / "bad";
  // A library.json marks the folder as a library, so the switch tries to open it and reports the
  // parse error. It must not fall back to copying into the folder.
  fixture::write_file(bad / "library.json", "{ not json");
  struct Case {
    fs::path chosen;
    std::string notice_start;
  };
  const Case cases[] = {
      // Copying the library into itself would copy its own copy again and again.
      {inside, strfmt("Could not copy the library: {} is inside the library at {}",
                      inside / "Tessarine Library", root())},
      {bad, strfmt("parsing {}: ", bad / "library.json")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    // Notices add up over the cases, so each case is measured against the count before it: exactly
    // one more, and that one an error.
    const size_t toasts_before = toasts().size();
    switch_library_folder(*ws, c.chosen);
    EXPECT_EQ(lib().root, root());
    EXPECT_EQ(ws->history().undo_stack().size(), 1u);
    EXPECT_TRUE(ws->view_state().view() == board::MainView::board_view(shown_board));
    EXPECT_FALSE(ws->prefs().libraryPath);
    ASSERT_EQ(toasts().size(), toasts_before + 1);
    EXPECT_EQ(toasts().back().kind, ToastKind::Error);
    EXPECT_EQ(toasts().back().message.rfind(c.notice_start, 0), 0u) << toasts().back().message;
  }
  // The check has to happen before the first file is copied, so not even an empty target folder
  // may be left behind.
  EXPECT_FALSE(fs::exists(inside / "Tessarine Library")) << "nothing was copied into itself";
}

TEST_F(LibrarySwitchTest, TheFolderPanelAsksForOneFolder) {
  const fs::path chosen = home.path() / "elsewhere";
  fs::create_directories(chosen);
  // open_answer is still unset, which the fake treats as a cancelled panel. The request is
  // recorded all the same, so two are expected below.
  choose_library_folder(*ws, fake.panels());  // cancelled
  EXPECT_EQ(lib().root, root());
  fake.open_answer = std::vector<fs::path>{chosen};
  choose_library_folder(*ws, fake.panels());
  ASSERT_EQ(fake.opened.size(), 2u);
  EXPECT_FALSE(fake.opened[0].files);
  EXPECT_TRUE(fake.opened[0].directories && !fake.opened[0].multiple);
  EXPECT_EQ(fake.opened[0].prompt, QString("Use This Folder"));
  EXPECT_EQ(lib().root, chosen / "Tessarine Library");
}

}  // namespace
