#pragma once
// A workspace over a library in a private temporary folder, inside a window of its own (on the
// offscreen platform), with the toasts it showed and the log lines it wrote at hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adding/add_content.hpp"
#include "support/disk_library.hpp"
#include "support/qt_app.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"
#include "toasts/toast_overlay.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::test {

// Moves a file's time on, so that its stamp differs from the recorded one even when the
// kernel's clock did not tick since the program's own write.
inline void age_file(const std::filesystem::path& path) {
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
}

class WorkspaceTest : public ::testing::Test {
 protected:
  test::TempDir home;
  std::unique_ptr<QMainWindow> window;
  QPointer<app::Workspace> ws;
  // How the workspace's background reopen opens the library (Library::open when none); a test
  // sets it before asking for a reopen.
  app::LibraryOpener opener;

  void SetUp() override { qt_app(); }
  void TearDown() override { window.reset(); }

  std::filesystem::path root() const { return home.path() / "lib"; }
  std::filesystem::path data_dir() const { return home.path() / "data"; }
  std::filesystem::path cache_dir() const { return home.path() / "cache"; }

  // Opens the library folder (created when missing) into a new workspace.
  app::Workspace& open(app::Prefs prefs = {}) {
    Result<Library> lib = Library::open(root());
    EXPECT_TRUE(lib) << (lib ? "" : lib.error().message());
    return make(std::move(lib).value(), std::move(prefs));
  }

  app::Workspace& make(Library lib, app::Prefs prefs = {}, bool from_snapshot = false) {
    window = std::make_unique<QMainWindow>();
    ws = new app::Workspace(
        app::WorkspaceSetup{
            data_dir(), cache_dir(), std::move(prefs), std::move(lib), from_snapshot,
            [this](const std::filesystem::path& root, const Snapshot* snapshot) {
              return opener ? opener(root, snapshot) : Library::open(root, snapshot);
            }},
        window.get());
    // As the window's construction does: drops join the shown library.
    app::connect_add_queue(*ws);
    return *ws;
  }

  Library& lib() { return ws->library(); }

  Id board(const std::string& title) {
    Result<Id> id = edits::create_board(lib(), title);
    EXPECT_TRUE(id);
    return *id;
  }

  // A new board laid out as a free canvas, on disk and in the shown library.
  Id canvas_board(const std::string& title) {
    const Id id = board(title);
    Board b = *lib().board(id);
    b.layout = BoardLayout::Canvas;
    EXPECT_TRUE(store::save_board(lib(), b));
    lib().boards.insert_or_assign(id, Cow<Board>(b));
    return id;
  }

  Id note(const Id& board, const std::string& title, const std::string& text = "") {
    Item item = Item::create(board, ItemKind::Note);
    item.title = title;
    item.text = text;
    Result<Id> id = edits::add_item(lib(), std::move(item), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }

  Id bookmark(const Id& board, const std::string& title, const std::string& url) {
    Item item = Item::create(board, ItemKind::Bookmark);
    item.title = title;
    item.url = url;
    Result<Id> id = edits::add_item(lib(), std::move(item), std::nullopt);
    EXPECT_TRUE(id);
    return *id;
  }

  // One undoable edit, the way every edit of the window is made.
  void edit_title(const Id& id, const std::string& title, const std::string& label = "Rename") {
    Status done = ws->history().step(label, [&]() -> Status {
      Item item = *lib().item(id);
      item.title = title;
      if (Status saved = store::save_item(lib(), item); !saved) return saved;
      lib().items.insert_or_assign(id, Cow<Item>(item));
      return {};
    });
    ASSERT_TRUE(done);
  }

  void put_in_trash(const Id& id, TimeMs when) {
    Item item = *lib().item(id);
    item.deletedAt = when;
    ASSERT_TRUE(store::save_item(lib(), item));
    lib().items.insert_or_assign(id, Cow<Item>(item));
  }

  void put_board_in_trash(const Id& id, TimeMs when) {
    Board board = *lib().board(id);
    board.deletedAt = when;
    ASSERT_TRUE(store::save_board(lib(), board));
    lib().boards.insert_or_assign(id, Cow<Board>(board));
  }

  std::vector<app::ToastRecord> toasts() const {
    if (!ws) return {};
    return ws->toasts()->log();
  }
};

}  // namespace tessarine::test
