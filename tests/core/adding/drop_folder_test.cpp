/*
 * Checks the folder that holds dropped content as files: where it lies, how its files are named
 * and protected, and which of them may be deleted again. write_drop_file creates the folder if
 * needed, refuses one that is not private, and names each file by process id, running number and
 * kind. That number is shared by the whole process, so tests read it first and count from there.
 * is_own_drop_file and remove_own_drop_file then use folder, name and file type to tell the
 * process's own files from others.
 */
#include "tessarine/adding/drop_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/base/format.hpp"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// lstat reports on a link itself instead of its target. The mask keeps the special bits too, so a
// stray sticky or set-id bit would fail the comparison.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class DropFolderTest : public ::testing::Test {
 protected:
  TempDir tmp;
  ScopedEnv env{{"TMPDIR", tmp.path().c_str()}};
  // Built from the temporary folder and not asked of the code under test, so a wrong location
  // shows up as a mismatch.
  fs::path folder = tmp / "tessarine-drop";
};

TEST(DropFolderLocation, TmpdirThenRuntimeFolderThenTmp) {
  {
    ScopedEnv env{{"TMPDIR", "/var/t"}, {"XDG_RUNTIME_DIR", "/run/user/7"}};
    EXPECT_EQ(adding::drop_folder_path(), fs::path("/var/t/tessarine-drop"));
  }
  {
    // An empty variable counts as unset; taken literally it would not name the runtime folder
    // expected below.
    ScopedEnv env{{"TMPDIR", ""}, {"XDG_RUNTIME_DIR", "/run/user/7"}};
    EXPECT_EQ(adding::drop_folder_path(), fs::path("/run/user/7/tessarine-drop"));
  }
  {
    ScopedEnv env{{"TMPDIR", nullptr}, {"XDG_RUNTIME_DIR", nullptr}};
    EXPECT_EQ(adding::drop_folder_path(), fs::path("/tmp/tessarine-drop"));
  }
}

TEST_F(DropFolderTest, WritesPrivateNumberedFilesWithTheContentUnchanged) {
  const uint64_t first = adding::drop_files_numbered();
  // The length 13 is 8 signature bytes, a NUL and "rest"; without it the content would be cut at
  // the NUL.
  auto a = adding::write_drop_file("png", std::string("\x89PNG\r\n\x1a\n\0rest", 13));
  auto b = adding::write_drop_file("tessarine-text", "  spaced text \n");
  ASSERT_TRUE(a) << a.error().message();
  ASSERT_TRUE(b) << b.error().message();

  // Numbers are handed out in sequence across kinds: the first file takes the number read above
  // and the second the one after it.
  EXPECT_EQ(*a, folder / strfmt("{}-{}.png", ::getpid(), first));
  EXPECT_EQ(*b, folder / strfmt("{}-{}.tessarine-text", ::getpid(), first + 1));
  EXPECT_EQ(read_file(*a), std::string("\x89PNG\r\n\x1a\n\0rest", 13));
  EXPECT_EQ(read_file(*b), "  spaced text \n");
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(*a), 0600u);
  EXPECT_EQ(adding::drop_files_numbered(), first + 2);
}

TEST_F(DropFolderTest, CreatesMissingParentsOfTheTemporaryFolder) {
  // Overrides the fixture's TMPDIR with a path of which neither level exists yet.
  ScopedEnv deeper{{"TMPDIR", (tmp / "a/b").c_str()}};
  auto written = adding::write_drop_file("tessarine-url", "https://example.com/\n");
  ASSERT_TRUE(written) << written.error().message();
  EXPECT_EQ(written->parent_path(), tmp / "a/b/tessarine-drop");
}

// A folder someone else prepared could be read, or its files swapped, by that someone.
TEST_F(DropFolderTest, RefusesAFolderThatIsNotPrivate) {
  // The reason is only a part of the expected message, so the rest of the wording may change
  // freely.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* reason;
  };
  const Case cases[] = {
      {"symbolic link to a private folder",
       [&] {
         // The target is private in itself, so the refusal can only come from the link.
         fs::create_directory(tmp / "elsewhere");
         ::chmod((tmp / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(tmp / "elsewhere", folder);
       },
       "symbolic link"},
      {"open to others",
       [&] {
         // The mode is set in a separate step because the umask can remove bits when a folder is
         // created.
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
       },
       "open to other users"},
      {"a file", [&] { write_file(folder, "not a folder"); }, "symbolic link or a file"},
      {"owned by another user",
       [&] {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0700);
         ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
       },
       "owned by another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a folder to another user needs root, so this case is left out for ordinary users.
    if (std::string(c.name) == "owned by another user" && ::geteuid() != 0) continue;
    // Clears what the previous case left. Removing a link leaves its target alone, so the target
    // folder needs its own removal.
    fs::remove_all(folder);
    fs::remove_all(tmp / "elsewhere");
    c.prepare();
    // Read after the preparation and right before the call, so that any number used by the refused
    // write would show.
    const uint64_t before = adding::drop_files_numbered();
    auto written = adding::write_drop_file("tessarine-text", "hello");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message().find(c.reason), std::string::npos)
        << written.error().message();
    // A refused folder uses up no number.
    EXPECT_EQ(adding::drop_files_numbered(), before);
    // Nothing may have been written through the link into its target.
    EXPECT_TRUE(test::list_dir(tmp / "elsewhere").empty());
  }
}

TEST_F(DropFolderTest, APlantedLinkInPlaceOfTheNextFileIsNeverFollowed) {
  fs::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  write_file(tmp / "victim", "keep me");
  // The counter tells which name comes next, so the link can be placed exactly where the writer
  // will try first.
  const uint64_t next = adding::drop_files_numbered();
  const fs::path planted = folder / strfmt("{}-{}.tessarine-text", ::getpid(), next);
  fs::create_symlink(tmp / "victim", planted);

  auto written = adding::write_drop_file("tessarine-text", "dropped");
  ASSERT_TRUE(written) << written.error().message();
  // The taken name is passed over and the write succeeds under another one, so an occupied name is
  // not an error.
  EXPECT_NE(*written, planted);
  EXPECT_EQ(read_file(*written), "dropped");
  EXPECT_EQ(read_file(tmp / "victim"), "keep me");
  EXPECT_TRUE(fs::is_symlink(planted));
  // The link is not one of the program's files, so it is never removed either.
  EXPECT_FALSE(adding::is_own_drop_file(planted));
  EXPECT_FALSE(adding::remove_own_drop_file(planted));
  EXPECT_TRUE(fs::is_symlink(planted));
}

// A file counts as own only if it is in the real drop folder, carries this process's id, a number
// already handed out and a known kind. Each file below breaks at least one of these conditions.
TEST_F(DropFolderTest, OnlyFilesThisProcessWroteCountAsItsOwn) {
  auto own = adding::write_drop_file("jpg", "jpeg bytes");
  ASSERT_TRUE(own);
  // Far enough past the counter that no write in this test can reach it.
  const uint64_t unused = adding::drop_files_numbered() + 5;

  // Files a user keeps in a folder that happens to have the same name.
  write_file(tmp / "photos/tessarine-drop/holiday.png", "user's picture");
  // The name is fully valid and only the folder is wrong, so checking the file name alone would
  // not be enough.
  write_file(tmp / "photos/tessarine-drop" / own->filename(), "same name, other folder");
  // Files in the real drop folder that this process did not write.
  write_file(folder / "notes.tessarine-text", "user's file");
  write_file(folder / strfmt("{}-{}.png", ::getpid(), unused), "number not handed out yet");
  write_file(folder / strfmt("{}-0.png", ::getpid() + 1), "another process's file");
  write_file(folder / strfmt("{}-0.txt", ::getpid()), "not a drop kind");

  const fs::path others[] = {tmp / "photos/tessarine-drop/holiday.png",
                             tmp / "photos/tessarine-drop" / own->filename(),
                             folder / "notes.tessarine-text",
                             folder / strfmt("{}-{}.png", ::getpid(), unused),
                             folder / strfmt("{}-0.png", ::getpid() + 1),
                             folder / strfmt("{}-0.txt", ::getpid())};
  for (const auto& path : others) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(adding::is_own_drop_file(path));
    EXPECT_FALSE(adding::remove_own_drop_file(path));
    // A refused removal must also leave the file in place, not just return false.
    EXPECT_TRUE(fs::exists(path));
  }

  EXPECT_TRUE(adding::is_own_drop_file(*own));
  EXPECT_TRUE(adding::remove_own_drop_file(*own));
  EXPECT_FALSE(fs::exists(*own));
  // With the file gone, a second removal reports false instead of success.
  EXPECT_FALSE(adding::remove_own_drop_file(*own));
}

// Both names were handed out by this process and still fit the pattern. What stops the removal is
// that a regular file is no longer found there, so the type must be checked at removal time.
TEST_F(DropFolderTest, AFileReplacedByAFolderOrLinkIsNotRemoved) {
  auto as_folder = adding::write_drop_file("png", "x");
  auto as_link = adding::write_drop_file("png", "y");
  ASSERT_TRUE(as_folder && as_link);
  fs::remove(*as_folder);
  fs::create_directory(*as_folder);
  write_file(*as_folder / "inside", "z");
  fs::remove(*as_link);
  write_file(tmp / "target", "t");
  fs::create_symlink(tmp / "target", *as_link);

  EXPECT_FALSE(adding::remove_own_drop_file(*as_folder));
  EXPECT_FALSE(adding::remove_own_drop_file(*as_link));
  EXPECT_TRUE(fs::exists(*as_folder / "inside"));
  // The link's target must be untouched as well.
  EXPECT_EQ(read_file(tmp / "target"), "t");
}

}  // namespace
}  // namespace tessarine
