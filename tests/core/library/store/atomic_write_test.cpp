/*
 * Checks that replacing a file is all or nothing: new content goes to a temporary file beside the
 * target and is then renamed over it, so a failed write leaves the old content readable. The tests
 * provoke failures at successive stages, from a bad path through folder creation and the temporary
 * file to the producer and the rename, and compare both the error and the folder's content. Others
 * cover the stamp a write returns, which has to match one read from the file afterwards, and
 * reading a file whole.
 */
#include "tessarine/library/store/atomic_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_dir.hpp"
#include "tessarine/library/store/file_stamp.hpp"

using namespace tessarine;
using tessarine::test::read_file;
using tessarine::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sorts because directory_iterator gives no fixed order, and includes dot files, so hidden
// temporaries show up in the comparisons.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(AtomicWrite, CreatesTheFolderChainAndLeavesNoTemporaryFile) {
  TempDir tmp;
  fs::path target = tmp.path() / "a" / "b" / "file.json";
  ASSERT_TRUE(store::write_atomic(target, "first").ok());
  ASSERT_TRUE(store::write_atomic(target, "second").ok());
  EXPECT_EQ(read_file(target), "second");
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"file.json"});
}

TEST(AtomicWrite, StampIsTheWrittenFilesStamp) {
  TempDir tmp;
  fs::path target = tmp.path() / "f";
  auto stamp = store::write_atomic_stamped(target, "12345");
  ASSERT_TRUE(stamp.ok());
  // The result has two layers: the write may fail, and a successful write may still carry no
  // stamp. Hence the double dereference below.
  ASSERT_TRUE(stamp->has_value());
  EXPECT_EQ((*stamp)->len, 5u);
  // Reading the stamp again from the target shows that the returned one describes the file now in
  // place.
  EXPECT_EQ(**stamp, *store::file_stamp(target));
}

TEST(AtomicWrite, ContentMadeInPieces) {
  TempDir tmp;
  const fs::path target = tmp.path() / "f";
  // The producer gets a sink and calls it once per piece; the pieces are joined in order and an
  // empty one is allowed.
  auto written = store::write_atomic_pieces(target, [](const store::PieceSink& put) {
    for (const char* piece : {"one ", "", "two ", "three"}) {
      // Stops at the first piece that cannot be written and hands that error back as the
      // producer's own.
      if (Status sent = put(piece); !sent) return sent;
    }
    return Status{};
  });
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(read_file(target), "one two three");
  EXPECT_EQ(**written, *store::file_stamp(target));

  // A producer that fails part way leaves the target as it was and gives its error.
  size_t after = 0;
  auto failed = store::write_atomic_pieces(target, [&](const store::PieceSink& put) {
    (void)put("half of it");
    // Counted inside the producer, the only moment when the unfinished temporary file is sure to
    // be there.
    after = names_in(tmp.path()).size();
    return Status(Error("ran out of records"));
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "ran out of records");
  EXPECT_EQ(read_file(target), "one two three");
  EXPECT_EQ(after, 2u) << "the pieces go to a temporary file beside the target";
}

TEST(AtomicWrite, FailedRenameLeavesTargetAndHiddenTemporary) {
  TempDir tmp;
  fs::path target = tmp.path() / "taken";
  fs::create_directories(target / "inside");  // a non-empty folder cannot be replaced by a file
  auto r = store::write_atomic(target, "data");
  ASSERT_FALSE(r.ok());
  // The front of the chain is the outermost context; the system's reason comes after it.
  EXPECT_EQ(r.error().chain().front(), "renaming into " + target.string());
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  auto names = names_in(tmp.path());
  ASSERT_EQ(names.size(), 2u);
  const std::string& leftover = names[0];  // "." sorts before "t"
  EXPECT_EQ(leftover.rfind(".taken.", 0), 0u) << leftover;
  // The name is ".taken." (7), an id in text form (36) and ".tmp" (4), 47 characters in all. The
  // id therefore starts at offset 7 in the parse below.
  EXPECT_EQ(leftover.size(), std::string(".taken.").size() + 36 + 4);
  EXPECT_EQ(leftover.substr(leftover.size() - 4), ".tmp");
  EXPECT_TRUE(Id::parse(leftover.substr(7, 36)).has_value());
}

// The first three targets are refused for their form alone. The last one runs into a regular file
// where a folder is needed, so it fails while creating the parent.
TEST(AtomicWrite, PathsThatCannotBeWritten) {
  TempDir tmp;
  fs::path file = tmp.path() / "plain";
  ASSERT_TRUE(store::write_atomic(file, "x").ok());
  struct Case {
    fs::path target;
    std::string outer;
  } cases[] = {
      {"/", "path has no parent"},
      {"", "path has no parent"},
      {tmp.path() / "a" / "..", "path has no file name"},
      {file / "sub" / "f.json", "creating " + (file / "sub").string()},
  };
  for (const auto& c : cases) {
    auto r = store::write_atomic(c.target, "x");
    ASSERT_FALSE(r.ok()) << c.target;
    EXPECT_EQ(r.error().chain().front(), c.outer);
  }
  EXPECT_EQ(read_file(file), "x");
}

TEST(AtomicWrite, ReadOnlyFolderFailsAtTheTemporaryFile) {
  TempDir tmp;
  fs::path dir = tmp.path() / "ro";
  fs::create_directories(dir);
  ASSERT_TRUE(store::write_atomic(dir / "f", "old").ok());
  ::chmod(tmp.path().c_str(), 0755);
  ::chmod(dir.c_str(), 0555);
  // Creating a file needs write permission on its folder, but root is not bound by mode bits, so
  // the write goes through without_privileges. The closure turns its result into text, which is
  // what comes back.
  std::string message = tessarine::test::without_privileges([&] {
    auto r = store::write_atomic(dir / "f", "new");
    return r.ok() ? std::string("written") : r.error().message();
  });
  // Only the start and the end of the message are compared, because the temporary name has a
  // generated id in the middle.
  EXPECT_EQ(message.rfind("creating " + (dir / ".f.").string(), 0), 0u) << message;
  EXPECT_NE(message.find(".tmp: Permission denied (os error 13)"), std::string::npos) << message;
  EXPECT_EQ(read_file(dir / "f"), "old");
}

// A rename replaces a file whatever its mode: the write itself has to refuse one made
// read-only. Any other file keeps its mode.
TEST(AtomicWrite, AReadOnlyFileIsNotReplacedAndOthersKeepTheirMode) {
  struct Case {
    mode_t mode;
    bool written;
  } cases[] = {{0444, false}, {0400, false}, {0600, true}, {0640, true}, {0664, true}};
  TempDir tmp;
  // Has to be a reference: the last check derives the case's index from the address of c.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode appears in decimal, so 0444 gives f292. Each case gets its own file.
    const fs::path target = tmp.path() / ("f" + std::to_string(c.mode));
    ASSERT_TRUE(store::write_atomic(target, "old").ok());
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    // Nothing here drops privileges, so the refusal has to hold for whichever user runs the test.
    auto r = store::write_atomic(target, "new");
    EXPECT_EQ(r.ok(), c.written);
    if (!r.ok()) {
      EXPECT_EQ(r.error().message(),
                "replacing " + target.string() + ": Permission denied (os error 13)");
    }
    EXPECT_EQ(read_file(target), c.written ? "new" : "old");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    // One file per case so far, so the third case expects 3; a leftover temporary file would raise
    // the count.
    EXPECT_EQ(names_in(tmp.path()).size(), static_cast<size_t>(&c - cases + 1));
  }
}

// EIO, ENOSPC and EDQUOT mean the data may not have reached the disk. EINVAL and ENOTSUP are what
// a file system answers when it does not support the flush, so the write still counts.
TEST(AtomicWrite, WhichFlushFailuresFailTheWrite) {
  struct Case {
    int err;
    bool fails;
  } cases[] = {{EIO, true}, {ENOSPC, true}, {EDQUOT, true}, {EINVAL, false}, {ENOTSUP, false}};
  for (auto c : cases) EXPECT_EQ(store::flush_error_fails_write(c.err), c.fails) << c.err;
}

TEST(FileStamp, SizeAndNanosecondTime) {
  TempDir tmp;
  fs::path f = tmp.path() / "f";
  ASSERT_TRUE(store::write_atomic(f, "abc").ok());
  // Entry 0 is the access time, left alone by UTIME_OMIT; entry 1 is the modification time that
  // the stamp reports.
  timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
  auto s = store::file_stamp(f);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->len, 3u);
  // Seconds and nanoseconds are combined into one number, here 1700000000123456789.
  EXPECT_TRUE(s->mtime_ns == static_cast<u128>(1700000000) * 1000000000u + 123456789u);

  // Ten seconds before the epoch: a negative time becomes 0 and the length is still reported.
  timespec before_1970[2] = {{0, UTIME_OMIT}, {-10, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), before_1970, 0), 0);
  EXPECT_TRUE(store::file_stamp(f)->mtime_ns == 0);
  EXPECT_EQ(store::file_stamp(f)->len, 3u);

  EXPECT_FALSE(store::file_stamp(tmp.path() / "missing").has_value());
  fs::create_symlink(f, tmp.path() / "link");
  // The length is that of the target, so links are followed; the link itself would report the
  // length of its path.
  EXPECT_EQ(store::file_stamp(tmp.path() / "link")->len, 3u);
}

TEST(ReadWholeFile, ContentAndErrors) {
  TempDir tmp;
  std::string big(100000, 'x');
  ASSERT_TRUE(store::write_atomic(tmp.path() / "big", big).ok());
  EXPECT_EQ(*store::read_whole_file(tmp.path() / "big"), big);
  auto missing = store::read_whole_file(tmp.path() / "missing");
  ASSERT_FALSE(missing.ok());
  // The message is the bare system reason without the path, so a caller that wants the path shown
  // has to add it.
  EXPECT_EQ(missing.error().message(), "No such file or directory (os error 2)");
}
