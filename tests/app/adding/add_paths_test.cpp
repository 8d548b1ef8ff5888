// Adding dropped and chosen files through the workspace: the receiving board, one undo step,
// the selection, the notices, the canvas drop point and the work done off the main thread.

#include <unistd.h>

#include <algorithm>

#include "adding/add_content.hpp"
#include "i18n/i18n.hpp"
#include "support/adding_fixture.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

TEST_F(AddingTest, DroppedFilesGoToANewInboxAsOneStepAndAreSelectedInOrder) {
  start();
  fs::create_directories(src.path() / "Folder");
  fs::create_directories(src.path() / "Old.moodboard");
  const auto a = file("a.png", kPng), b = file("b.png", kPng), plan = file("Plan.md", "# Plan");

  add_paths(*ws, {a, src.path() / "Folder", b, plan, src.path() / "Old.moodboard"});
  wait_for_adds();

  auto inbox = std::find_if(lib().boards.begin(), lib().boards.end(),
                            [](const auto& entry) { return entry.second->title == "Inbox"; });
  ASSERT_NE(inbox, lib().boards.end());
  EXPECT_EQ(labels(), (std::vector<std::string>{"Change", "Add"}));
  ASSERT_EQ(ws->selection().ids().size(), 3u);
  EXPECT_EQ(ws->selection().anchor(), ws->selection().ids()[0]);
  EXPECT_EQ(lib().item(ws->selection().ids()[0])->title, "a");
  EXPECT_EQ(lib().item(ws->selection().ids()[2])->kind, ItemKind::Note);
  for (const Id& id : ws->selection().ids()) EXPECT_EQ(lib().item(id)->board, inbox->first);
  // The archive's import starts in the background and reports on its own.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const std::string& t : toast_texts(ToastKind::Error))
          if (t.starts_with("Import failed: ")) return true;
        return false;
      },
      10000));
  EXPECT_EQ(toast_texts(ToastKind::Warning),
            (std::vector<std::string>{"Skipped Folder: folders are not supported"}));

  // A second drop finds the Inbox made by the first.
  add_paths(*ws, {a});
  wait_for_adds();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Change", "Add", "Add"}));
  EXPECT_EQ(lib().item(ws->selection().ids()[0])->board, inbox->first);
}

TEST_F(AddingTest, TheShownBoardOrTheTargetReceivesTheItems) {
  start();
  const Id shown = board("Shown"), target = board("Target");
  ws->view_state().set_view(board::MainView::board_view(shown));
  add_paths(*ws, {file("x.txt", "x")});
  add_paths(*ws, {file("y.txt", "y")}, target);
  wait_for_adds();
  ASSERT_EQ(ws->selection().ids().size(), 1u);
  EXPECT_EQ(lib().item(ws->selection().ids()[0])->board, target);
  size_t on_shown = 0;
  for (const auto& [id, item] : lib().items) on_shown += item->board == shown;
  EXPECT_EQ(on_shown, 1u);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Add", "Add"}));
}

TEST_F(AddingTest, ACanvasDropPointPlacesTheItemsAfterTheWorkIsDone) {
  start();
  const Id canvas = canvas_board("Canvas");
  ws->view_state().set_view(board::MainView::board_view(canvas));
  add_paths(*ws, {file("a.png", kPng)}, std::nullopt, Point{500, 600});
  // A second drop while the first is worked: each keeps its own point.
  add_paths(*ws, {file("b.png", kPng)}, std::nullopt, Point{-300, 40});
  wait_for_adds();
  ASSERT_EQ(ws->selection().ids().size(), 1u);
  const Item& second = *lib().item(ws->selection().ids()[0]);
  ASSERT_TRUE(second.canvas);
  EXPECT_EQ(second.canvas->x, -300);
  EXPECT_EQ(second.canvas->y, 40);
  ASSERT_EQ(ws->history().undo_stack().size(), 2u);
  const Item& first = *lib().item(ws->history().undo_stack()[0].items[0].after.id);
  ASSERT_TRUE(first.canvas);
  EXPECT_EQ(first.canvas->x, 500);
  EXPECT_EQ(first.canvas->y, 600);
  // The recorded step holds the placed item, so that redo brings it back where it was.
  ASSERT_EQ(ws->history().undo_stack().back().items.size(), 1u);
  EXPECT_TRUE(ws->history().undo_stack().back().items[0].after.canvas);
}

TEST_F(AddingTest, AThousandMixedEntriesAreOneStepWithOneMessageEach) {
  start();
  const Id target = board("Target");
  std::vector<fs::path> paths;
  size_t pictures = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = std::to_string(i);
    if (i % 10 == 3) {
      fs::create_directories(src.path() / name);
      paths.push_back(src.path() / name);
    } else if (i % 10 == 5) {
      paths.push_back(file(name + ".bin", ""));  // zero bytes, no signature
    } else if (i % 10 == 7) {
      const fs::path link = src.path() / (name + ".png");
      ASSERT_EQ(::symlink("/nonexistent/target", link.c_str()), 0);  // cannot be read
      paths.push_back(link);
    } else {
      paths.push_back(file(name + ".png", kPng));
      ++pictures;
    }
  }
  const size_t items_before = lib().items.size();
  add_paths(*ws, paths, target);
  // The files are read off the main thread: nothing has joined the library yet.
  EXPECT_EQ(lib().items.size(), items_before);
  wait_for_adds();

  EXPECT_EQ(lib().items.size(), items_before + pictures);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Add"}));
  EXPECT_EQ(ws->history().undo_stack().back().items.size(), pictures);
  EXPECT_EQ(toast_texts(ToastKind::Warning),
            (std::vector<std::string>{"Skipped 300 items. 3: folders are not supported"}));

  // One undo takes the whole drop back.
  const std::vector<Id> added = ws->selection().ids();
  ASSERT_EQ(added.size(), pictures);
  ws->undo_change();
  for (const Id& id : added) EXPECT_TRUE(lib().item(id)->in_trash());
  size_t left = 0;
  for (const auto& [id, item] : lib().items) left += item->board == target && !item->in_trash();
  EXPECT_EQ(left, 0u);
}
