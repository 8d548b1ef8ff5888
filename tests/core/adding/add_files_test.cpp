/*
 * Runs adding::add_paths_to_board on real files and checks what reaches the board: the new items,
 * the bookmark ids, the paths left for an import, and one message for each refused path. Tests
 * write their inputs under a temporary folder, hand them over in one call and read the stored
 * items back by the returned ids. The added list holds successes only, in input order, so its
 * indexes drift from the input's as soon as a path is refused. TMPDIR points at the same temporary
 * folder, so drop files written here are found in the drop folder the adding code looks at. The
 * parser test at the end needs no library.
 */
#include "tessarine/adding/add_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/disk_library.hpp"
#include "support/scoped_env.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine {
namespace {

namespace fs = std::filesystem;
using fixture::read_file;
using fixture::write_file;

// The length is given because the literal holds NUL bytes; without it the string would end after
// the 8 signature bytes.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);

class AddFilesTest : public ::testing::Test {
 protected:
  fixture::DiskLibrary disk;
  test::TempDir src;
  // Declaration order matters: src has to exist before its path is read here, and env is destroyed
  // before src.
  ScopedEnv env{{"TMPDIR", src.path().c_str()}};
  Id board = disk.board("Board").id;

  // Inputs go into an "in" subfolder, apart from the drop folder that TMPDIR places directly under
  // src.
  fs::path file(const std::string& name, const std::string& content) {
    fs::path p = src.path() / "in" / name;
    write_file(p, content);
    return p;
  }
  // The result is dereferenced unchecked, so pass only ids the library holds, such as those in
  // r.added after its size was asserted.
  const Item& item(const Id& id) { return *disk.lib.item(id); }
};

// The twelve paths split into six items, one import and five messages, so each path is accounted
// for exactly once.
TEST_F(AddFilesTest, EachPathIsClassifiedByExtensionThenByItsFirstBytes) {
  // Both are directories; only the .moodboard ending makes the second an import instead of a
  // refused folder.
  fs::create_directories(src.path() / "in" / "Folder");
  fs::create_directories(src.path() / "in" / "Old.moodboard");
  // The upper-case endings .PDF and .MD show that extensions match in either case, while the key
  // inside a .url file must be upper case.
  const std::vector<fs::path> paths = {
      file("Sunset.png", kPng),
      file("noext", kPng),  // a picture by its signature alone
      file("Report.PDF", "%PDF-1.7\n"),
      file("Plan.MD", "# Plan\n"),
      src.path() / "in" / "Folder",
      src.path() / "in" / "Old.moodboard",
      file("Site.url", "[InternetShortcut]\r\nURL=https://example.com/x\r\n"),
      file("lower.url", "[InternetShortcut]\nurl=https://example.com/\n"),
      file("Amp.webloc",
           "<plist><dict><key>URL</key><string>https://example.com/?a=1&amp;b=2</string>"),
      file("Binary.webloc", std::string("bplist00\xd1\x01\x02\xff", 12)),
      file("plain", "just some words"),
      src.path() / "in" / "gone.png",
  };
  edits::AddResult r = adding::add_paths_to_board(disk.lib, board, paths);

  // Asserted rather than expected, because the lines below index r.added up to 5.
  ASSERT_EQ(r.added.size(), 6u);
  const Item& sunset = item(r.added[0]);
  EXPECT_EQ(sunset.kind, ItemKind::Image);
  EXPECT_EQ(sunset.title, "Sunset");
  EXPECT_EQ(read_file(*store::asset_path(disk.lib, sunset)), kPng);
  EXPECT_EQ(item(r.added[1]).kind, ItemKind::Image);
  EXPECT_EQ(item(r.added[2]).kind, ItemKind::Document);
  EXPECT_EQ(item(r.added[2]).title, "Report");
  EXPECT_EQ(item(r.added[3]).kind, ItemKind::Note);
  EXPECT_EQ(item(r.added[3]).title, "Plan");
  EXPECT_EQ(item(r.added[3]).text, "# Plan\n");
  EXPECT_EQ(item(r.added[4]).url, "https://example.com/x");
  EXPECT_EQ(item(r.added[4]).title, "Site");
  EXPECT_EQ(item(r.added[5]).url, "https://example.com/?a=1&b=2");
  // Bookmarks are listed a second time by id, in addition to their place in r.added.
  EXPECT_EQ(r.bookmarks, (std::vector<Id>{r.added[4], r.added[5]}));
  EXPECT_EQ(r.imports, (std::vector<fs::path>{src.path() / "in" / "Old.moodboard"}));
  // Messages keep the input order. The one for lower.url has nothing before its colon because it
  // names the address, not the file, and a lower-case "url=" key yields an empty address.
  EXPECT_EQ(r.messages, (std::vector<std::string>{
                            "Folder: folders are not supported",
                            ": not a web address",
                            "Binary.webloc: stream did not contain valid UTF-8",
                            "plain: not an image, PDF, note or link",
                            "gone.png: No such file or directory (os error 2)",
                        }));
  // The user's files stay where they are.
  EXPECT_TRUE(fs::exists(paths[0]));
  EXPECT_TRUE(fs::exists(paths[3]));
}

TEST_F(AddFilesTest, DropFilesAreReadAndRemovedButAUsersFolderOfTheSameNameIsLeftAlone) {
  auto link = adding::write_drop_file("tessarine-url", "  https://example.com/a \n Example \n");
  auto text = adding::write_drop_file("tessarine-text", "  a note\n");
  // A text drop that holds nothing but a web address becomes a bookmark, not a note.
  auto address = adding::write_drop_file("tessarine-text", "https://example.com/b");
  auto picture = adding::write_drop_file("png", kPng);
  ASSERT_TRUE(link && text && address && picture);
  // Someone else's folder that happens to carry the drop folder's name.
  const fs::path users = src.path() / "photos" / "tessarine-drop" / "Beach.png";
  write_file(users, kPng);

  edits::AddResult r =
      adding::add_paths_to_board(disk.lib, board, {*link, *text, *address, *picture, users});

  // The first message is printed on failure, guarded because the list may be empty.
  ASSERT_EQ(r.added.size(), 5u) << (r.messages.empty() ? "" : r.messages[0]);
  EXPECT_EQ(item(r.added[0]).url, "https://example.com/a");
  EXPECT_EQ(item(r.added[0]).title, "Example");
  EXPECT_EQ(item(r.added[1]).kind, ItemKind::Note);
  EXPECT_EQ(item(r.added[1]).text, "a note");
  EXPECT_EQ(item(r.added[2]).url, "https://example.com/b");
  EXPECT_EQ(r.bookmarks, (std::vector<Id>{r.added[0], r.added[2]}));
  EXPECT_EQ(item(r.added[3]).title, "");  // a drop file's name is ours, not the user's
  EXPECT_EQ(item(r.added[4]).title, "Beach");
  for (const auto& own : {*link, *text, *address, *picture}) EXPECT_FALSE(fs::exists(own)) << own;
  // Only the folder's name matches here, so the file is treated as any user file: it keeps its
  // title and stays on disk.
  EXPECT_EQ(read_file(users), kPng);
}

// One bad drop file must not stop the other. Its message names the refused address line, since the
// generated file name would mean nothing to the user.
TEST_F(AddFilesTest, ALinkDropFileWithoutATitleAndAnUnreadableOneAreHandledAlone) {
  auto bare = adding::write_drop_file("tessarine-url", "https://example.com/a\n");
  auto refused = adding::write_drop_file("tessarine-url", "not an address\nTitle");
  ASSERT_TRUE(bare && refused);
  edits::AddResult r = adding::add_paths_to_board(disk.lib, board, {*bare, *refused});
  ASSERT_EQ(r.added.size(), 1u);
  EXPECT_EQ(item(r.added[0]).title, "");
  EXPECT_EQ(r.messages, (std::vector<std::string>{"not an address: not a web address"}));
  EXPECT_FALSE(fs::exists(*refused));  // removed whatever the outcome
}

// Opening a FIFO for reading waits for a writer, so the file type has to be checked before any
// open. Without that check this test would hang, not fail.
TEST_F(AddFilesTest, AFifoCarryingANoteNameIsSkippedInsteadOfBlocking) {
  const fs::path fifo = src.path() / "pipe.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without an extension the first bytes would have to be read to classify it, which is a second
  // way to block.
  const fs::path other = src.path() / "pipe";
  ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
  edits::AddResult r = adding::add_paths_to_board(disk.lib, board, {fifo, other});
  EXPECT_TRUE(r.added.empty());
  EXPECT_EQ(r.messages,
            (std::vector<std::string>{"pipe.txt: not a regular file", "pipe: not a regular file"}));
}

TEST_F(AddFilesTest, AFailedAddNamesTheFileAndTheBoardError) {
  // A random id matches no board, so the file is readable and the failure comes from the board
  // alone.
  edits::AddResult r = adding::add_paths_to_board(disk.lib, Id::random(), {file("a.txt", "text")});
  EXPECT_EQ(r.messages, (std::vector<std::string>{"a.txt: board not found"}));
}

// The .url parser returns the rest of the line after the first "URL=", without the carriage
// return; a later "URL=x" is ignored. The .webloc parser returns the text after the first <string>
// up to the next tag or the end of input. Both give an empty string when nothing matches.
TEST(LinkFileAddress, UrlFilesTakeTheFirstUpperCaseKeyAndWeblocsTheFirstString) {
  EXPECT_EQ(adding::url_file_address("[InternetShortcut]\r\nURL=https://a.example/\r\nURL=x"),
            "https://a.example/");
  // Blanks around the value are kept by this parser.
  EXPECT_EQ(adding::url_file_address("URL= spaced "), " spaced ");
  EXPECT_EQ(adding::url_file_address("url=https://a.example/"), "");
  EXPECT_EQ(adding::webloc_address("<string>a</string><string>b</string>"), "a");
  EXPECT_EQ(adding::webloc_address("<string>a<string>b"), "a");
  // The entity is decoded without ending the value, so "a &lt; b" comes out whole as "a < b".
  EXPECT_EQ(adding::webloc_address("<string>a &lt; b"), "a < b");
  EXPECT_EQ(adding::webloc_address("<dict></dict>"), "");
}

}  // namespace
}  // namespace tessarine
