// A board archive handed to the application on its command line ends up as a board of the
// library, as it would from a file manager's "Open With".

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/running_tessarine.hpp"
#include "tessarine/export/archive_export.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using testing_support::RunningTessarine;
namespace fs = std::filesystem;

namespace {

// Builds a small library holding one board with one note, exports that board as an archive folder,
// and starts the real program with the archive's path as its argument and a home of its own. It
// then polls the new library's files and the program's log, both against one 30-second clock. The
// helpers read the disk directly, while the program may still be writing.
std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The board files below the library's "boards" folder whose text holds `needle`.
int boards_holding(const fs::path& root, const std::string& needle) {
  // A folder that does not exist yet sets the error code and gives 0, so callers can poll before
  // the library is made. A missing board.json reads as empty text and is not counted.
  int found = 0;
  std::error_code ec;
  for (fs::directory_iterator it(root / "boards", ec), end; !ec && it != end; it.increment(ec)) {
    if (read_file(it->path() / "board.json").find(needle) != std::string::npos) ++found;
  }
  return found;
}

TEST(OpenedFromOutside, BoardArchiveOnTheCommandLineIsImported) {
  QTemporaryDir dir;
  const fs::path base = dir.path().toStdString();

  Result<Library> src = Library::open(base / "source");
  ASSERT_TRUE(src);
  Result<Id> board = edits::create_board(*src, "Opened From Outside");
  ASSERT_TRUE(board);
  Item note = Item::create(*board, ItemKind::Note);
  note.title = "carried along";
  ASSERT_TRUE(edits::add_item(*src, std::move(note), std::nullopt));
  Result<fs::path> archive = exporting::export_board_package(*src, *board, base / "gift");
  ASSERT_TRUE(archive) << archive.error().message();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The home lies beside the source library, not over it, so a board found there came through the
  // import.
  env.insert("TESSARINE_HOME", QString::fromStdString((base / "home").string()));
  env.insert("TESSARINE_OFFLINE", "1");
  env.insert("TESSARINE_DEBUG", "");
  env.remove("TESSARINE_LANG");
  env.insert("QT_QPA_PLATFORM", "xcb");
  RunningTessarine app(TESSARINE_EXE, {QString::fromStdString(archive->string())}, env, dir.path());
  ASSERT_TRUE(app.started());

  const fs::path library = base / "home" / "data" / "Tessarine Library";
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 30000 && boards_holding(library, "Opened From Outside") == 0) {
    QThread::msleep(100);
  }
  // Exactly one: a second copy already on disk fails too.
  EXPECT_EQ(boards_holding(library, "Opened From Outside"), 1) << app.log().toStdString();
  // The notice gets only what is left of the 30 seconds: a board found after 12 leaves it 18.
  auto notice_logged = [&] {
    return app.log().toStdString().find("toast (info): Imported 1 board with 1 item") !=
           std::string::npos;
  };
  while (timer.elapsed() < 30000 && !notice_logged()) QThread::msleep(100);
  EXPECT_TRUE(notice_logged()) << app.log().toStdString();
  // The archive was read, never changed.
  EXPECT_TRUE(fs::exists(*archive / "board.json"));
}

}  // namespace
