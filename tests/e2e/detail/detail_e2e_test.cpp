// The detail view in the program itself under X, driven with xdotool and checked on disk: a new
// note typed, formatted and undone as one step; notes opened from the board, hostile ones among
// them; and an item trashed right after typing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QThread>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "detail_program.hpp"
#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

namespace {

// The header's trash button in the window: the last of the header's buttons, which sits below
// the menu bar and the title bar, at the header's right padding.
constexpr int kTrashFromRight = 26;
constexpr int kTrashY = 87;

std::string bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The program on a fresh library or on one board holding the notes given (title, text).
class DetailEndToEnd : public DetailProgramTest {
 protected:
  void start(const std::vector<std::pair<std::string, std::string>>& notes = {}) {
    if (!notes.empty()) write_library(notes);
    DetailProgramTest::start();
  }

  void write_library(const std::vector<std::pair<std::string, std::string>>& notes) {
    make_library("Notes");
    for (const auto& [title, text] : notes) {
      Item note = Item::create(board, ItemKind::Note);
      note.title = title;
      note.text = text;
      ASSERT_TRUE(store::save_item(lib, note));
      ids.push_back(note.id);
    }
  }

  void type(const QString& text) { xdotool({"type", "--delay", "30", text}); }

  // The file of the library's one item (a new note's), once there is one.
  fs::path only_item_file() {
    fs::path found;
    wait_until([&] {
      std::error_code ec;
      for (const auto& entry : fs::recursive_directory_iterator(store::boards_dir(root), ec)) {
        if (entry.path().parent_path().filename() == "items") found = entry.path();
      }
      return !found.empty();
    });
    return found;
  }
  static Item read(const fs::path& file) {
    auto item = store::read_item_file(file);
    return item ? *item : Item{};
  }
  // Waits until the item file holds `text` as the note's text.
  static bool holds(const fs::path& file, const std::string& text, int ms = 4000) {
    return wait_until(
        [&] {
          auto item = store::read_item_file(file);
          return item && item->text == text;
        },
        ms);
  }

  std::vector<Id> ids;
};

TEST_F(DetailEndToEnd, ANewNoteIsTypedFormattedAndUndoneAsOneStep) {
  start();
  ASSERT_TRUE(press_until("ctrl+n", "opened item")) << log();
  const fs::path file = only_item_file();
  ASSERT_FALSE(file.empty()) << log();
  EXPECT_TRUE(app->log().contains("in the editor")) << log();
  QThread::msleep(300);  // the view takes its place and the caret with the next frame

  type("hello");
  // Saved after the pause that follows the last key, not while typing.
  EXPECT_EQ(read(file).text, "");
  EXPECT_TRUE(holds(file, "hello")) << log();

  xdotool({"key", "--clearmodifiers", "ctrl+a"});  // the editor's own select all
  ASSERT_TRUE(press_until("ctrl+b", "dispatched tessarine::FormatBold")) << log();
  EXPECT_TRUE(holds(file, "**hello**")) << log();
  ASSERT_TRUE(press_until("ctrl+shift+8", "dispatched tessarine::FormatBullets")) << log();
  EXPECT_TRUE(holds(file, "- **hello**")) << log();

  ASSERT_TRUE(press_until("Escape", "dispatched tessarine::Escape")) << log();
  ASSERT_TRUE(press_until("ctrl+z", "Undid: Edit")) << log();
  EXPECT_TRUE(holds(file, "")) << log();
  EXPECT_FALSE(read(file).in_trash());
  ASSERT_TRUE(press_until("ctrl+shift+z", "Redid: Edit")) << log();
  EXPECT_TRUE(holds(file, "- **hello**")) << log();
}

// A note from elsewhere names a device and a FIFO as its pictures: opening either would hang
// the program (a FIFO's open waits for a writer), and the FIFO shows whether anyone opened it.
TEST_F(DetailEndToEnd, AHostileNoteOpensInThePreviewAndReadsNothing) {
  const std::string fifo = home.path().toStdString() + "/secret";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = "# Hostile\n\n![](/dev/zero)\n\n![a](file://" + fifo + ")\n\n![b](" +
                           fifo + ")\n\n<img src=\"" + fifo + "\">\n";
  start({{"hostile", text}});
  const fs::path file = store::item_path(root, board, ids[0]);
  const std::string before = bytes(file);

  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", "opened item " + QString::fromStdString(ids[0].str())))
      << log();
  EXPECT_TRUE(app->log().contains("in the preview")) << log();

  // The preview is drawn; nobody holds the FIFO open for reading meanwhile.
  bool opened = false;
  wait_until(
      [&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          opened = true;
          ::close(fd);
        } else {
          EXPECT_EQ(errno, ENXIO);
        }
        return opened;
      },
      1500);
  EXPECT_FALSE(opened) << "the preview opened the FIFO";

  // Still answering keys: the view closes and the board's keys work.
  ASSERT_TRUE(press_until("Escape", "dispatched tessarine::Escape")) << log();
  EXPECT_TRUE(press_until("ctrl+2", "dispatched tessarine::ShowAllItems")) << log();
  EXPECT_TRUE(app->running());
  EXPECT_EQ(bytes(file), before);
}

// A page titled like HTML that names a FIFO as its picture: read as HTML, the link's title would
// open the FIFO and wait for a writer for ever. The title is shown as written.
TEST_F(DetailEndToEnd, ALinkTitledLikeHtmlOpensAndReadsNothing) {
  const std::string fifo = home.path().toStdString() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  make_library("Links");
  Item link = Item::create(board, ItemKind::Bookmark);
  link.title = "<b>x</b><img src=\"" + fifo + "\">";
  link.url = "https://example.com/";
  ASSERT_TRUE(store::save_item(lib, link));
  DetailProgramTest::start();

  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", "opened item " + QString::fromStdString(link.id.str())))
      << log();
  EXPECT_TRUE(wait_until([&] { return app->log().contains("link shows the title <b>x</b>"); }))
      << log();
  bool opened = false;
  wait_until(
      [&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          opened = true;
          ::close(fd);
        }
        return opened;
      },
      1500);
  EXPECT_FALSE(opened) << "the title opened the FIFO";

  ASSERT_TRUE(press_until("Escape", "dispatched tessarine::Escape")) << log();
  EXPECT_TRUE(press_until("ctrl+2", "dispatched tessarine::ShowAllItems")) << log();
  EXPECT_TRUE(app->running());
}

// Non-breaking spaces and CRLF line ends are what the editors would change on reading.
TEST_F(DetailEndToEnd, OpeningAndClosingANoteLeavesItsFile) {
  start({{"a\u00a0title", "first\u00a0line\r\nsecond line\r\n"}});
  const fs::path file = store::item_path(root, board, ids[0]);
  const std::string before = bytes(file);

  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", "opened item")) << log();
  QThread::msleep(300);
  // The focus goes through the inputs, each saving what it holds when left.
  for (int i = 0; i < 2; ++i) {
    xdotool({"key", "--clearmodifiers", "Tab"});
    QThread::msleep(150);
  }
  ASSERT_TRUE(press_until("Escape", "dispatched tessarine::Escape")) << log();
  QThread::msleep(700);  // past the pause after a change, had there been one
  EXPECT_EQ(bytes(file), before);
}

// From a text input, Ctrl+Backspace deletes a word; the header's trash button, which takes no
// focus, trashes the item with what was typed a moment before.
TEST_F(DetailEndToEnd, TypedTextGoesToTheTrashWithItsItem) {
  start();
  ASSERT_TRUE(press_until("ctrl+n", "opened item")) << log();
  const fs::path file = only_item_file();
  ASSERT_FALSE(file.empty()) << log();
  QThread::msleep(300);

  type("one two");
  xdotool({"key", "--clearmodifiers", "ctrl+BackSpace"});
  EXPECT_TRUE(holds(file, "one ")) << log();
  EXPECT_FALSE(read(file).in_trash());

  // The pointer waits on the header's last button, at its right end; it is clicked at once
  // after typing, well inside the pause.
  QString geometry;
  ASSERT_TRUE(xdotool({"getwindowgeometry", "--shell", window}, &geometry));
  int width = 0;
  for (const QString& line : geometry.split('\n')) {
    if (line.startsWith(QLatin1String("WIDTH="))) width = line.mid(6).toInt();
  }
  ASSERT_GT(width, 0);
  xdotool({"mousemove", "--window", window, QString::number(width - kTrashFromRight),
           QString::number(kTrashY)});
  QThread::msleep(200);
  type("three");
  xdotool({"click", "1"});
  EXPECT_TRUE(wait_until([&] { return read(file).in_trash(); })) << log();
  EXPECT_EQ(read(file).text, "one three");

  // Opened again, with the focus on the view itself: Ctrl+Backspace trashes.
  ASSERT_TRUE(press_until("ctrl+z", "Undid: Move to Trash")) << log();
  EXPECT_TRUE(wait_until([&] { return !read(file).in_trash(); })) << log();
  ASSERT_TRUE(press_until("ctrl+2", "dispatched tessarine::ShowAllItems")) << log();
  ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  ASSERT_TRUE(press_until("Return", "in the preview")) << log();
  ASSERT_TRUE(press_until("ctrl+BackSpace", "dispatched tessarine::DeleteSelection")) << log();
  EXPECT_TRUE(wait_until([&] { return read(file).in_trash(); })) << log();
  EXPECT_EQ(read(file).text, "one three");
}

}  // namespace
