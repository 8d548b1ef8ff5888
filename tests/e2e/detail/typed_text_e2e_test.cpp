// Nothing typed is lost in the program itself, under a window manager, while another program
// touches the open note's file the way a sync tool does: a rewrite while typing keeps both
// versions, a deletion while typing writes the note back, a full disk makes Quit ask first, a
// termination signal saves what is pending, and steady typing is saved without a pause.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "detail_program.hpp"
#include "support/desktop_tools.hpp"
#include "support/window_manager.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

namespace {

class TypedTextEndToEnd : public DetailProgramTest {
 protected:
  // One manager for all of them: one that starts while the one before is still leaving may
  // never map the next program's window.
  static void SetUpTestSuite() { wm = std::make_unique<WindowManager>(); }
  static void TearDownTestSuite() { wm.reset(); }
  void SetUp() override { ASSERT_TRUE(wm->ready()) << "openbox did not take the screen"; }

  // The library with one empty note, the program started on it and the note open in its
  // editor with the caret in it.
  void start_on_a_note(const std::string& title = "Draft") {
    make_library("Notes");
    Item item = Item::create(board, ItemKind::Note);
    item.title = title;
    ASSERT_TRUE(store::save_item(lib, item));
    note = item.id;
    start();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", window}));
    ASSERT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
    ASSERT_TRUE(press_until("Return", "opened item " + QString::fromStdString(note.str())))
        << log();
    ASSERT_TRUE(app->log().contains("in the editor")) << log();
    QThread::msleep(300);  // the view takes its place and the caret with the next frame
  }

  void type(const QString& text) { xdotool({"type", "--delay", "30", text}); }

  fs::path file() const { return store::item_path(root, board, note); }
  std::string text_on_disk() const {
    auto item = store::read_item_file(file());
    return item ? item->text : std::string("(unreadable)");
  }
  bool holds(const std::string& text, int ms = 6000) const {
    return wait_until([&] { return text_on_disk() == text; }, ms);
  }
  // The items of the board other than the note, read from disk.
  std::vector<Item> other_items() const {
    std::vector<Item> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(store::items_dir(root, board), ec)) {
      if (entry.path() == file() || entry.path().filename().string().front() == '.') continue;
      if (auto item = store::read_item_file(entry.path())) found.push_back(*item);
    }
    return found;
  }
  void rewrite_outside(const std::string& text) {
    Item other = *store::read_item_file(file());
    other.text = text;
    ASSERT_TRUE(store::write_item_file(file(), other));
  }

  static inline std::unique_ptr<WindowManager> wm;
  Id note;
};

TEST_F(TypedTextEndToEnd, ARewriteWhileTypingKeepsBothVersions) {
  start_on_a_note("Plan");
  type("mine one");
  ASSERT_TRUE(holds("mine one")) << log();
  // Typed, and the sync tool brings another machine's version before the pause is over.
  type(" two");
  rewrite_outside("from the other machine");
  ASSERT_TRUE(wait_until([&] { return !other_items().empty(); }, 6000)) << log();
  EXPECT_TRUE(holds("mine one two")) << log();
  const std::vector<Item> copies = other_items();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].text, "from the other machine");
  EXPECT_EQ(copies[0].title, "Plan (conflict)");
  EXPECT_TRUE(app->log().contains(
      "toast (info): “Plan” was also changed elsewhere. Your text was saved; the other version "
      "is kept as “Plan (conflict)”."))
      << log();

  // Typing goes on into the saved note.
  type(" three");
  EXPECT_TRUE(holds("mine one two three")) << log();
  EXPECT_EQ(other_items().size(), 1u);
}

TEST_F(TypedTextEndToEnd, ANoteDeletedWhileTypingIsWrittenBack) {
  start_on_a_note("Diary");
  type("keep me");
  fs::remove(file());
  EXPECT_TRUE(wait_until([&] { return fs::exists(file()); }, 6000)) << log();
  EXPECT_TRUE(holds("keep me")) << log();
  EXPECT_TRUE(app->log().contains(
      "toast (info): “Diary” was deleted elsewhere while you were typing. It was kept with your "
      "text."))
      << log();
  // The keys still go to the note, not to the board's commands (Space opens the selection).
  const int commands = app->count("dispatched tessarine::");
  type("    and more");
  EXPECT_TRUE(holds("keep me    and more")) << log();
  EXPECT_EQ(app->count("dispatched tessarine::"), commands) << log();
}

// The library on a small file system of its own that the test fills up.
TEST_F(TypedTextEndToEnd, QuittingWhenTheDiskIsFullAsksFirst) {
  const fs::path data = fs::path(home.path().toStdString()) / "data";
  fs::create_directories(data);
  if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs for the library (" << std::strerror(errno)
                 << "): this test needs root";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{data};

  start_on_a_note("Letter");
  type("dear");
  ASSERT_TRUE(holds("dear")) << log();
  // Fill the disk.
  const fs::path filler = data / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  type(" friend");
  ASSERT_TRUE(wait_until([&] { return app->log().contains("toast (error): "); }, 6000)) << log();
  EXPECT_EQ(text_on_disk(), "dear");

  ASSERT_TRUE(press_until("ctrl+q", "asking before quitting")) << log();
  QThread::msleep(500);
  EXPECT_TRUE(app->running()) << "quit without asking";
  ASSERT_TRUE(wait_until([] {
    return !xdotool_output({"search", "--onlyvisible", "--name", "could not be saved"}).isEmpty();
  })) << log();

  // Room again, and Try Again (the dialog's default button) saves and quits.
  fs::remove(filler);
  QThread::msleep(300);
  ASSERT_TRUE(xdotool({"key", "Return"}));
  EXPECT_EQ(app->wait_exit(10000), 0) << log();
  EXPECT_EQ(text_on_disk(), "dear friend");
}

TEST_F(TypedTextEndToEnd, ATerminationSignalSavesWhatIsPending) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    start_on_a_note();
    type("last words");
    // Well inside the pause after the last key: nothing is saved yet.
    QThread::msleep(100);
    ASSERT_EQ(::kill(static_cast<pid_t>(app->pid()), signal_number), 0);
    EXPECT_EQ(app->wait_exit(10000), 0) << log();
    EXPECT_TRUE(app->log().contains("quitting on a termination signal")) << log();
    EXPECT_EQ(text_on_disk(), "last words") << log();
    app.reset();
    // The next start reads a library of its own, not this one's snapshot.
    fs::remove_all(root);
    fs::remove_all(fs::path(home.path().toStdString()) / "cache");
  }
}

// A key every 100 ms for 20 s, then the program is killed: what was typed more than a moment
// before the kill is on disk.
TEST_F(TypedTextEndToEnd, SteadyTypingIsSavedBeforeAKill) {
  start_on_a_note();
  // The caret is in the editor and the program keeps up before the steady typing begins.
  type(">");
  ASSERT_TRUE(holds(">")) << log();
  std::string typed = ">";
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> sent_at;
  while (clock.elapsed() < 20000) {
    const char c = static_cast<char>('a' + typed.size() % 26);
    xdotool({"key", QString(QChar(c))});
    typed += c;
    sent_at.push_back(clock.elapsed());
    QThread::msleep(100);
  }
  const qint64 killed_at = clock.elapsed();
  ASSERT_EQ(::kill(static_cast<pid_t>(app->pid()), SIGKILL), 0);
  app->wait_exit(5000);
  const std::string saved = text_on_disk();
  ASSERT_EQ(typed.rfind(saved, 0), 0u) << "saved text is not what was typed: " << saved;
  const size_t lost = typed.size() - saved.size();
  size_t sent_lately = 0;  // keys sent in the last five seconds: two promised, three to spare
  for (qint64 t : sent_at) sent_lately += killed_at - t < 5000;
  std::printf("steady typing: %zu of %zu characters lost to the kill\n", lost, typed.size());
  EXPECT_LE(lost, sent_lately);
}

}  // namespace
