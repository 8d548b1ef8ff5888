// The real program under X: a new board made from the keyboard lands on disk in the library's
// exact format, and undo and redo of it reach the disk and show their notice.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
namespace fs = std::filesystem;

using namespace tessarine::testing_support;

namespace {

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The board of the library folder titled `title`, as read from disk.
std::optional<Board> board_on_disk(const fs::path& root, const std::string& title) {
  Result<Library> lib = Library::open(root);
  if (!lib) return std::nullopt;
  for (const auto& [id, board] : lib->boards)
    if (board->title == title) return *board;
  return std::nullopt;
}

TEST(WindowEndToEnd, NewBoardFromTheKeyboardThenUndoAndRedo) {
  QTemporaryDir home;
  RunningTessarine app(TESSARINE_EXE, home.path());
  ASSERT_TRUE(app.started());
  const fs::path root = fs::path(home.path().toStdString()) / "data" / "Tessarine Library";

  // The window is up and its content built.
  ASSERT_TRUE(wait_until([&] { return app.log().contains("first frame in"); }, 20000))
      << app.log().toStdString();
  // No window manager here: the keyboard focus is given to the window directly.
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
  QThread::msleep(300);

  ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+shift+n"}));
  QThread::msleep(600);
  ASSERT_TRUE(xdotool({"type", "--delay", "30", "Ideas"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));

  std::optional<Board> made;
  ASSERT_TRUE(wait_until([&] { return (made = board_on_disk(root, "Ideas")).has_value(); }))
      << app.log().toStdString();
  const std::string text = read_text(store::board_json_path(root, made->id));
  EXPECT_EQ(text, format::board_json(*made)) << "written in the library's own fixed form";
  EXPECT_NE(text.find("\n  \"title\": \"Ideas\",\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"favorite\": false"), std::string::npos) << text;
  EXPECT_NE(text.find("\"tags\": []"), std::string::npos) << text;
  EXPECT_EQ(text.find("deletedAt"), std::string::npos) << text;
  EXPECT_EQ(text.find("layout"), std::string::npos) << "a rows board writes no layout";
  EXPECT_EQ(made->layout, BoardLayout::Grid);

  // Undo from the board content: the board goes to the trash on disk, with its notice. (Without
  // a window manager nobody gives the focus back to the window when the dialog goes.)
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window}));
  QThread::msleep(300);
  ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+z"}));
  EXPECT_TRUE(wait_until([&] {
    return read_text(store::board_json_path(root, made->id)).find("deletedAt") != std::string::npos;
  })) << app.log().toStdString();
  EXPECT_TRUE(wait_until([&] { return app.log().contains("Undid: New Board"); }))
      << app.log().toStdString();

  ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+shift+z"}));
  EXPECT_TRUE(wait_until([&] {
    return read_text(store::board_json_path(root, made->id)).find("deletedAt") == std::string::npos;
  })) << app.log().toStdString();
  EXPECT_TRUE(wait_until([&] { return app.log().contains("Redid: New Board"); }));
  EXPECT_EQ(read_text(store::board_json_path(root, made->id)), text) << "back as it was";
}

}  // namespace
