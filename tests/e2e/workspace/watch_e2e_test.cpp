// The running program and its library folder changed by other programs: each change is taken
// at the next periodic pass; a folder deleted under it is survived.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "support/running_tessarine.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using testing_support::RunningTessarine;
namespace fs = std::filesystem;

namespace {

// How long a change may take to show: one period of the pass (600 ms) and the pass itself.
constexpr int kReflectMs = 1200;

// The program with its home below `dir`, offline, with its debug lines.
QProcessEnvironment program_environment(const QString& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARINE_HOME", dir + "/home");
  env.insert("TESSARINE_OFFLINE", "1");
  env.insert("TESSARINE_DEBUG", "1");
  env.remove("TESSARINE_LANG");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

// The last "library changed on disk" line: boards and items of the shown library.
std::pair<int, int> shown_counts(const QString& log) {
  static const QRegularExpression line("library changed on disk: (\\d+) boards, (\\d+) items");
  std::pair<int, int> last{-1, -1};
  for (auto it = line.globalMatch(log); it.hasNext();) {
    auto m = it.next();
    last = {m.captured(1).toInt(), m.captured(2).toInt()};
  }
  return last;
}

void age(const fs::path& p) {
  fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
}

class WatchE2E : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  fs::path root;
  Library lib;
  Id board, first, second;

  void SetUp() override {
    root = fs::path(dir.path().toStdString()) / "home" / "data" / "Tessarine Library";
    Result<Library> opened = Library::open(root);
    ASSERT_TRUE(opened);
    lib = std::move(opened).value();
    board = *edits::create_board(lib, "Watched");
    first = add_note("first");
    second = add_note("second");
  }
  Id add_note(const std::string& title) {
    Item item = Item::create(board, ItemKind::Note);
    item.title = title;
    return *edits::add_item(lib, item, std::nullopt);
  }
  void write_outside(const Item& item) {
    const fs::path file = store::item_path(root, item.board, item.id);
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::fromStdString(format::item_json(item)));
    f.close();
    age(file);
  }
};

TEST_F(WatchE2E, ChangesByOtherProgramsShowWithinAPeriod) {
  RunningTessarine app(TESSARINE_EXE, {}, program_environment(dir.path()), dir.path());
  ASSERT_GE(app.wait_count("watching library at ", 0, 10000), 0) << app.log().toStdString();
  const QString changed = "library changed on disk";

  // Rewritten.
  Item rewritten = *lib.item(first);
  rewritten.title = "rewritten elsewhere";
  int seen = app.count(changed);
  write_outside(rewritten);
  qint64 took = app.wait_count(changed, seen, kReflectMs);
  EXPECT_GE(took, 0) << "rewrite not reflected within " << kReflectMs << " ms";

  // Added.
  Item added = Item::create(board, ItemKind::Bookmark);
  added.title = "added elsewhere";
  added.url = "https://example.com/";
  seen = app.count(changed);
  write_outside(added);
  EXPECT_GE(app.wait_count(changed, seen, kReflectMs), 0) << "addition not reflected";
  EXPECT_EQ(shown_counts(app.log()), std::make_pair(1, 3));

  // Deleted.
  seen = app.count(changed);
  fs::remove(store::item_path(root, board, second));
  EXPECT_GE(app.wait_count(changed, seen, kReflectMs), 0) << "deletion not reflected";
  EXPECT_EQ(shown_counts(app.log()), std::make_pair(1, 2));

  // Touched only: nothing changes.
  seen = app.count(changed);
  age(store::item_path(root, board, first));
  EXPECT_LT(app.wait_count(changed, seen, 2 * kReflectMs), 0)
      << "a touch alone changed the library";

  // A whole board folder copied in.
  QTemporaryDir other_dir;
  Result<Library> other = Library::open(fs::path(other_dir.path().toStdString()) / "other");
  ASSERT_TRUE(other);
  Id copied = *edits::create_board(*other, "Copied in");
  for (const char* title : {"c1", "c2", "c3"}) {
    Item item = Item::create(copied, ItemKind::Note);
    item.title = title;
    ASSERT_TRUE(edits::add_item(*other, item, std::nullopt));
  }
  seen = app.count(changed);
  fs::copy(store::board_dir(other->root, copied), store::board_dir(root, copied),
           fs::copy_options::recursive);
  EXPECT_GE(app.wait_count(changed, seen, 2 * kReflectMs), 0);
  QThread::msleep(700);  // items arriving after the folder are taken by the next pass
  EXPECT_EQ(shown_counts(app.log()), std::make_pair(2, 5));

  // What the window holds reaches the snapshot once the library is quiet.
  ASSERT_GE(app.wait_count("snapshot written", app.count("snapshot written"), 5000), 0);
  QThread::msleep(100);
  std::optional<Snapshot> snapshot =
      snapshot::load_snapshot(root.parent_path().parent_path() / "cache");
  ASSERT_TRUE(snapshot);
  bool found = false;
  for (const SnapshotItem& item : snapshot->items)
    found = found || item.item->title == "rewritten elsewhere";
  EXPECT_TRUE(found);
  EXPECT_EQ(snapshot->items.size(), 5u);

  EXPECT_TRUE(app.running());
}

TEST_F(WatchE2E, LibraryFolderDeletedWhileRunning) {
  RunningTessarine app(TESSARINE_EXE, {}, program_environment(dir.path()), dir.path());
  ASSERT_GE(app.wait_count("watching library at ", 0, 10000), 0) << app.log().toStdString();
  const int seen = app.count("library changed on disk");
  fs::remove_all(root);
  EXPECT_GE(app.wait_count("library changed on disk", seen, 3000), 0);
  EXPECT_EQ(shown_counts(app.log()), std::make_pair(0, 0)) << "nothing half-read is kept";
  QThread::msleep(3000);  // a snapshot write and more passes over the missing folder
  EXPECT_TRUE(app.running()) << app.log().toStdString();
}

}  // namespace
