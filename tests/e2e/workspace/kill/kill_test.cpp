// Killed (SIGKILL) at random moments while it edits as fast as it can, fifty times over: every
// JSON file of the library and of the application still parses, no temporary file is taken for
// a record, and the next start opens the library.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "store/prefs.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

namespace {

// Lets the edit burst program work on a library, kills it at a random moment and inspects what is
// left on disk. check_files parses the files and collects the item ids a reader should accept; the
// test then opens the same library and demands exactly those ids. One home serves all rounds, so
// each start also has to cope with what earlier kills left behind.
constexpr int kKills = 50;

std::string read_file(const fs::path& p) {
  // A file that cannot be opened gives an empty string, not an error, so the optional files are
  // checked for existence first.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every record file parses; returns the ids of the item files a reader may take.
std::set<Id> check_files(const fs::path& home) {
  const fs::path data = home / "data";
  const fs::path root = data / "Tessarine Library";
  std::set<Id> items;
  // A kill may come before the first write of the preferences or the snapshot, so both may be
  // missing; library.json may not.
  if (fs::exists(data / "prefs.json")) {
    auto prefs = parse_prefs(read_file(data / "prefs.json"));
    EXPECT_TRUE(prefs) << "prefs.json: " << prefs.error().message();
  }
  if (fs::exists(home / "cache" / "library-snapshot.json")) {
    auto snapshot = snapshot::parse_snapshot(read_file(home / "cache" / "library-snapshot.json"));
    EXPECT_TRUE(snapshot) << "library-snapshot.json: " << snapshot.error().message();
  }
  auto manifest = format::parse_manifest(read_file(root / "library.json"));
  EXPECT_TRUE(manifest) << "library.json";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& p = entry.path();
    const std::string name = p.filename().string();
    if (name.front() == '.') continue;  // a temporary file left by the kill: never a record
    if (p.extension() != ".json" || p.parent_path() == root) continue;
    if (name == "board.json") {
      auto board = format::parse_board(read_file(p));
      EXPECT_TRUE(board) << p << ": " << board.error().message();
    } else {
      auto item = format::parse_item(read_file(p));
      EXPECT_TRUE(item) << p << ": " << item.error().message();
      auto id = Id::parse(p.stem().string());
      EXPECT_TRUE(id) << p << " is named by no id";
      // For <board>/<folder>/<id>.json this looks for <board>/board.json. An item without its
      // board must still parse but is not expected in the opened library.
      if (id && fs::exists(p.parent_path().parent_path() / "board.json")) items.insert(*id);
    }
  }
  return items;
}

TEST(Kill, FiftyKillsDuringABurstOfEdits) {
  QTemporaryDir dir;
  const fs::path home = fs::path(dir.path().toStdString()) / "home";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARINE_HOME", QString::fromStdString(home.string()));
  env.insert("TESSARINE_OFFLINE", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // The fixed seed repeats the delays, but the burst seeds itself randomly, so the edits differ
  // from run to run.
  std::mt19937 rng(12345);
  int edits_seen = 0;

  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    QProcess burst;
    burst.setProcessEnvironment(env);
    burst.start(EDIT_BURST_EXE, {});
    ASSERT_TRUE(burst.waitForStarted(5000));
    ASSERT_TRUE(burst.waitForReadyRead(10000)) << burst.readAllStandardError().toStdString();
    ASSERT_TRUE(burst.readAllStandardOutput().contains("ready"))
        << "the library did not open: " << burst.readAllStandardError().toStdString();
    QThread::msleep(std::uniform_int_distribution<int>(0, 700)(rng));
    burst.kill();  // SIGKILL
    // The process must be gone before its files are read, or they could still change.
    ASSERT_TRUE(burst.waitForFinished(5000));

    // Taken before the library is opened here, so the set shows what the kill left.
    std::set<Id> files = check_files(home);
    // The maximum counts, since later rounds may purge items again.
    edits_seen = std::max(edits_seen, int(files.size()));
    Result<Library> reopened = Library::open(home / "data" / "Tessarine Library");
    ASSERT_TRUE(reopened) << reopened.error().message();
    std::set<Id> opened;
    for (const auto& [id, item] : reopened->items) opened.insert(id);
    EXPECT_EQ(opened, files) << "the records opened are exactly the record files";
    // Damage would carry over in the shared home and be reported again each round.
    if (HasFailure()) break;
  }
  EXPECT_GT(edits_seen, 0) << "the burst made no edits";
}

}  // namespace
