// The real program with hostile files: a library folder holding links to devices, huge sparse
// files and records with garbage after a NUL opens like any other, and bombs opened from outside
// end with a notice. Throughout, the process stays far from the memory the files once took
// and still answers its keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zlib.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

namespace {

// The most memory the process has held so far, in MiB (-1 when it cannot be read).
long peak_rss_mib(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

// The real program with its home below `base`, offline, in English and with its debug lines.
QProcessEnvironment program_environment(const fs::path& base) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARINE_HOME", QString::fromStdString((base / "home").string()));
  env.insert("TESSARINE_OFFLINE", "1");
  env.insert("TESSARINE_DEBUG", "1");
  env.insert("TESSARINE_LANG", "en");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

class Program {
 public:
  Program(const fs::path& base, const QStringList& args)
      : program_(TESSARINE_EXE, args, program_environment(base),
                 QString::fromStdString(base.string())) {}
  qint64 pid() const { return program_.pid(); }
  std::string log() const { return program_.log().toStdString(); }
  bool wait_log(const std::string& text, int ms) const {
    return program_.wait_log(QString::fromStdString(text), ms);
  }
  // Ctrl+Q until it ends: its exit code, or -1 when it never did.
  int quit_from_keyboard(const QString& window) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      focus(window);
      xdotool({"key", "--clearmodifiers", "ctrl+q"});
      if (const int code = program_.wait_exit(5000); code != -1) return code;
    }
    return -1;
  }

 private:
  RunningTessarine program_;
};

void make_sparse(const fs::path& path, off_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// A board file of the earlier version, zlib-compressed, that inflates to about `mib` MiB of
// one list of zeros: made in pieces, so the test never holds it whole.
std::string compressed_bomb(size_t mib) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string out;
  auto feed = [&](const std::string& in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    char buf[1 << 16];
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  };
  feed(R"({"moodboard": {"title": "Bomb"}, "items": [[)", Z_NO_FLUSH);
  std::string zeros;
  for (size_t i = 0; i < (1u << 19); ++i) zeros += "0,";
  for (size_t i = 0; i < mib; ++i) feed(zeros, Z_NO_FLUSH);
  feed("0]]}", Z_FINISH);
  deflateEnd(&z);
  return out;
}

void exec_sql(const fs::path& db_path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

size_t boards_in(const fs::path& library) {
  size_t n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(library / "boards", ec), end; !ec && it != end; it.increment(ec))
    ++n;
  return n;
}

}  // namespace

TEST(HostileFilesEndToEnd, ALibraryHoldingThemOpensAndAnswers) {
  QTemporaryDir dir;
  const fs::path base = dir.path().toStdString();
  const fs::path root = base / "home" / "data" / "Tessarine Library";
  {
    auto made = Library::open(root);
    ASSERT_TRUE(made.ok());
    Board board = Board::create("Shared");
    ASSERT_TRUE(store::save_board(*made, board).ok());
    for (const char* title : {"first", "second"}) {
      Item item = Item::create(board.id, ItemKind::Note);
      item.title = title;
      ASSERT_TRUE(store::save_item(*made, item).ok());
    }
    fs::create_symlink("/dev/zero", store::item_path(root, board.id, Id::random()));
    make_sparse(store::item_path(root, board.id, Id::random()), off_t{16} << 30);
    Item stray = Item::create(board.id, ItemKind::Note);
    std::ofstream(store::item_path(root, board.id, stray.id), std::ios::binary)
        << format::item_json(stray) << std::string("\0garbage", 8);
    const Id zero_board = Id::random();
    fs::create_directories(store::board_dir(root, zero_board));
    fs::create_symlink("/dev/zero", store::board_json_path(root, zero_board));
  }

  Program app(base, {});
  const QString window = wait_window(app.pid(), 30'000);
  ASSERT_FALSE(window.isEmpty()) << app.log();
  EXPECT_TRUE(app.wait_log("not a regular file", 10'000)) << app.log();
  EXPECT_NE(app.log().find("the file is larger than 64 MiB"), std::string::npos) << app.log();
  EXPECT_NE(app.log().find("unexpected NUL byte"), std::string::npos) << app.log();
  const long peak = peak_rss_mib(app.pid());
  std::printf("peak resident memory with the hostile library: %ld MiB\n", peak);
  EXPECT_LT(peak, 500);
  EXPECT_EQ(app.quit_from_keyboard(window), 0);
}

TEST(HostileFilesEndToEnd, BombsOpenedFromOutsideEndWithANotice) {
  QTemporaryDir dir;
  const fs::path base = dir.path().toStdString();
  // Just under the cap on decompressed board files: once built into a tree of 4.8 GB.
  const fs::path bomb = base / "Bomb.moodboard";
  std::ofstream(bomb, std::ios::binary) << compressed_bomb(250);
  EXPECT_LT(fs::file_size(bomb), 400'000u);
  // An earlier data folder whose items table grew 1,990 columns after its rows were written.
  const fs::path data = base / "Tessarine";
  fs::create_directories(data);
  std::string sql =
      "CREATE TABLE moodboards (id INTEGER, title TEXT);"
      "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, text TEXT);"
      "INSERT INTO moodboards VALUES (1, 'Wide');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO items SELECT i, 1, 'note', 'n' || i FROM n;";
  const std::string fill(200, 'w');
  for (int c = 0; c < 1990; ++c)
    sql += "ALTER TABLE items ADD COLUMN c" + std::to_string(c) + " TEXT DEFAULT '" + fill + "';";
  exec_sql(data / "data.sqlite", "BEGIN;" + sql + "COMMIT;");  // one flush, not one a statement

  Program app(base, {QString::fromStdString(bomb.string()), QString::fromStdString(data.string())});
  const QString window = wait_window(app.pid(), 30'000);
  ASSERT_FALSE(window.isEmpty()) << app.log();
  EXPECT_TRUE(app.wait_log("toast (error): Import failed:", 120'000)) << app.log();
  EXPECT_NE(app.log().find("more than 2000000 values"), std::string::npos) << app.log();
  EXPECT_TRUE(app.wait_log("toast (info): Imported 1 board with 2", 240'000)) << app.log();
  const long peak = peak_rss_mib(app.pid());
  std::printf("peak resident memory after both imports: %ld MiB\n", peak);
  EXPECT_LT(peak, 1024);
  // The bomb wrote nothing; the database became its one board.
  EXPECT_EQ(boards_in(base / "home" / "data" / "Tessarine Library"), 1u);
  EXPECT_EQ(app.quit_from_keyboard(window), 0);
}
