// Library folders that hold what a shared or synced folder can bring: links to devices, huge
// sparse files, pipes and records with bytes after a NUL. Each is refused before it is read,
// with a warning, and the records beside it load.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/atomic_write.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using tessarine::test::LogCapture;
using tessarine::test::TempDir;
using tessarine::test::write_file;
namespace fs = std::filesystem;

namespace {

// Sets the length with ftruncate without writing data, so a file of many GiB takes up hardly any
// disk space yet reports its full size.
void make_sparse(const fs::path& path, off_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

// The warning lines that name `path`.
size_t warnings_naming(const LogCapture& logs, const fs::path& path) {
  // Counted rather than only found, so that the tests can demand exactly one warning for a bad
  // file and notice repeated ones.
  size_t n = 0;
  for (const std::string& line : logs.lines())
    if (line.rfind("WARN", 0) == 0 && line.find(path.string()) != std::string::npos) ++n;
  return n;
}

struct Hostile {
  const char* name;
  // Called twice per case, for an item file and for a board file, so it must create its file at
  // whatever path it is given. The parent folder has to exist.
  std::function<void(const fs::path&)> make;
  std::string error;  // the cause, as the warning gives it
};

}  // namespace

TEST(HostileFiles, RecordsThatCannotBeRecordsAreSkippedAndTheRestLoads) {
  // Typed as off_t before the shift, because 16 << 30 does not fit a 32-bit int. The size is 256
  // times the 64 MiB limit.
  const off_t kSparse = off_t{16} << 30;
  const Hostile hostile[] = {
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"16 GiB sparse file", [&](const fs::path& p) { make_sparse(p, kSparse); },
       "the file is larger than 64 MiB"},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"record, NUL and garbage",
       [](const fs::path& p) {
         // The length of 8 covers the NUL and the seven letters after it. Without it the text
         // would end at the NUL, nothing would be appended, and the file would be a valid record.
         Item it = Item::create(Id::random(), ItemKind::Note);
         write_file(p, format::item_json(it) + std::string("\0garbage", 8));
       },
       "unexpected NUL byte"},
  };
  for (const Hostile& h : hostile) {
    SCOPED_TRACE(h.name);
    TempDir tmp;
    // The folder "lib" does not exist yet, so this first open also has to create the library.
    auto made = Library::open(tmp.path() / "lib");
    ASSERT_TRUE(made.ok());
    Library lib = std::move(*made);
    Board good = Board::create("good");
    ASSERT_TRUE(store::save_board(lib, good).ok());
    Item kept = Item::create(good.id, ItemKind::Note);
    kept.title = "kept";
    ASSERT_TRUE(store::save_item(lib, kept).ok());

    // One bad item beside a good one, and a board whose own file is bad.
    const fs::path bad_item = store::item_path(lib.root, good.id, Id::random());
    h.make(bad_item);
    const Id bad_board_id = Id::random();
    // The folder is made first because `make` creates only the file in it.
    fs::create_directories(store::board_dir(lib.root, bad_board_id));
    const fs::path bad_board = store::board_json_path(lib.root, bad_board_id);
    h.make(bad_board);

    // Started only after the library is set up, so the warnings counted below come from the second
    // open.
    LogCapture logs;
    auto opened = Library::open(lib.root);
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    // The bad board is left out entirely, and the good one is not lost with it.
    EXPECT_EQ(opened->boards.size(), 1u);
    ASSERT_EQ(opened->items.size(), 1u);
    EXPECT_EQ(opened->item(kept.id)->title, "kept");
    EXPECT_EQ(warnings_naming(logs, bad_item), 1u);
    EXPECT_EQ(warnings_naming(logs, bad_board), 1u);

    // The single-file readers of the periodic pass and the snapshot check say the same.
    auto item = store::read_item_file(bad_item);
    ASSERT_FALSE(item.ok());
    EXPECT_NE(item.error().message().find(h.error), std::string::npos) << item.error().message();
    auto board = store::read_board_file(bad_board);
    ASSERT_FALSE(board.ok());
    EXPECT_NE(board.error().message().find(h.error), std::string::npos) << board.error().message();

    // Loads one board's items again into an emptied map. The bad item still lies beside the good
    // one, so this way of loading has to skip it too and end with one item.
    Library again = std::move(*opened);
    again.items.clear();
    store::load_board_items(again, good.id, {});
    EXPECT_EQ(again.items.size(), 1u);
  }
}

// The limit is inclusive: 100 bytes pass with a limit of 100, and 101 do not.
TEST(HostileFiles, WholeFileReadsAreBoundedAndRefuseDevices) {
  TempDir tmp;
  write_file(tmp.path() / "at-cap", std::string(100, 'x'));
  make_sparse(tmp.path() / "over-cap", 101);
  // Reading this device would never reach an end, so the kind of file has to be checked before the
  // first read.
  fs::create_symlink("/dev/zero", tmp.path() / "zero");
  // A link is not refused for being a link. What counts is the file it leads to, so this one reads
  // like "at-cap" itself.
  fs::create_symlink(tmp.path() / "at-cap", tmp.path() / "link-to-file");

  EXPECT_EQ(store::read_regular_file(tmp.path() / "at-cap", 100)->size(), 100u);
  EXPECT_EQ(store::read_regular_file(tmp.path() / "link-to-file", 100)->size(), 100u);
  auto over = store::read_regular_file(tmp.path() / "over-cap", 100);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "the file is larger than 100 bytes");
  // Called without a limit, so the refusal rests on the kind of file and not on its size.
  auto zero = store::read_whole_file(tmp.path() / "zero");
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().message(), "not a regular file");
  // For a folder only the failure is checked, not the wording of the error.
  auto folder = store::read_whole_file(tmp.path());
  ASSERT_FALSE(folder.ok());
}
