/*
 * Checks how import_path picks an importer from what it finds at a path: a board.json, a
 * library.json, a moodboard.json or a data.sqlite. The fixture's helpers write the source files,
 * and error_of() turns a failed import into text to compare. Where a route has no result of its
 * own to look at, the test recognises it by the error that route gives. Successful imports gather
 * in one target library, so boards are looked up by title.
 */
#include "tessarine/import/import_path.hpp"

#include <gtest/gtest.h>

#include "support/import_fixtures.hpp"
#include "tessarine/library/store/files.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

class ImportPath : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;

  // Returns void because ASSERT_TRUE needs that; a failure in it ends this helper only, and the
  // calling test goes on.
  void board_json(const fs::path& folder, const std::string& title) {
    ASSERT_TRUE(store::write_board_file(folder / "board.json", Board::create(title)).ok());
  }
  void doc(const fs::path& folder, const std::string& text) {
    write_file(folder / "moodboard.json", text);
  }
  // This runs a real import, so an unexpected success also adds to target; it then returns "(ok)",
  // which matches none of the expected errors.
  std::string error_of(const fs::path& p) {
    auto r = import_path(target.lib, p);
    return r.ok() ? "(ok)" : r.error().message();
  }
};

TEST_F(ImportPath, BoardJsonWinsOverLibraryJson) {
  fs::path f = source.path() / "both";
  board_json(f, "Board wins");
  // Version 2 without a boards folder is refused when library.json is used, as the next test
  // shows, so success here proves that board.json was looked at first.
  write_file(f / "library.json", R"({"schemaVersion": 2})");
  ASSERT_TRUE(import_path(target.lib, f).ok());
  EXPECT_NE(target.board_titled("Board wins"), nullptr);
}

TEST_F(ImportPath, LibraryVersions) {
  struct Case {
    const char* manifest;
    bool boards_folder;
    std::string outcome;  // error text, or "old" for the old-format route
  };
  // Integers other than 1 are refused by number, 0 and -1 even with a boards folder present.
  // Values that are not a signed 64-bit integer count as no version and take the old route: 2.0,
  // "2", and 18446744073709551615, which is 2^64 - 1. An array as manifest does the same.
  const Case cases[] = {
      {R"({"schemaVersion": 2})", false, "unsupported library schemaVersion 2"},
      {R"({"schemaVersion": 0})", true, "unsupported library schemaVersion 0"},
      {R"({"schemaVersion": -1})", true, "unsupported library schemaVersion -1"},
      {R"({"schemaVersion": 2.0})", true, "old"},
      {R"({"schemaVersion": "2"})", true, "old"},
      {R"({"schemaVersion": 18446744073709551615})", true, "old"},
      {R"({})", true, "old"},
      {R"([2])", true, "old"},
      {R"({"schemaVersion": 1})", true, "old"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder, so a boards folder made for one cannot affect the next.
    fs::path f = source.path() / ("lib" + std::to_string(n++));
    write_file(f / "library.json", c.manifest);
    if (c.boards_folder) fs::create_directories(f / "boards");
    // No case creates a moodboards folder, so the old route must stop with this error, and that
    // shows which route was taken.
    std::string expected =
        c.outcome == "old" ? f.string() + " has no moodboards folder" : c.outcome;
    EXPECT_EQ(error_of(f), expected) << c.manifest;
  }
  fs::path bad = source.path() / "badjson";
  write_file(bad / "library.json", "{nope");
  EXPECT_EQ(error_of(bad).rfind((bad / "library.json").string() + " is not valid JSON: ", 0), 0u);
}

TEST_F(ImportPath, OldFormatLibrary) {
  fs::path lib = source.path() / "Old";
  write_file(lib / "library.json", R"({"schemaVersion": 1})");
  fs::create_directories(lib / "moodboards");
  // An old library with an empty moodboards folder is a success with nothing in it, not an error.
  auto empty = import_path(target.lib, lib);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->boards, 0u);
  EXPECT_TRUE(empty->messages.empty());

  // "b" is written before "a", yet "a" is reported first, so the order comes from the names and
  // not from creation.
  doc(lib / "moodboards" / "b", R"({"schemaVersion": 2, "moodboard": {}})");
  doc(lib / "moodboards" / "a", "{");
  // A folder without moodboard.json is passed over: "c" appears neither among the imported boards
  // nor in the later messages.
  write_file(lib / "moodboards" / "c" / "other.json", "{}");
  std::string all_failed = error_of(lib);
  EXPECT_EQ(
      all_failed.rfind("no moodboards could be imported: " + (lib / "moodboards" / "a").string() +
                           ": " + (lib / "moodboards" / "a" / "moodboard.json").string() +
                           " is not a Tessarine moodboard: ",
                       0),
      0u)
      << all_failed;
  EXPECT_NE(all_failed.find("; " + (lib / "moodboards" / "b").string() +
                            ": unsupported moodboard schemaVersion 2"),
            std::string::npos);

  // One importable board turns the outcome around: the failures of "a" and "b", which were a
  // single error before, now become messages of a successful report.
  doc(lib / "moodboards" / "z", R"({"moodboard": {"title": "Z"}, "tags": [1], "items": [{}, {}]})");
  doc(lib / "moodboards" / ".hidden", R"({"moodboard": {"title": "H"}})");
  auto mixed = import_path(target.lib, lib);
  ASSERT_TRUE(mixed.ok()) << mixed.error().message();
  // The two boards are "z" and ".hidden", so a leading dot does not exclude a folder.
  EXPECT_EQ(mixed->boards, 2u);
  EXPECT_EQ(mixed->items, 2u);
  ASSERT_EQ(mixed->messages.size(), 3u);
  EXPECT_EQ(mixed->messages[0].rfind((lib / "moodboards" / "a").string() + ": ", 0), 0u);
  EXPECT_EQ(mixed->messages[1].rfind((lib / "moodboards" / "b").string() + ": ", 0), 0u);
  EXPECT_EQ(mixed->messages[2].rfind("tag #0 skipped: ", 0), 0u);
}

TEST_F(ImportPath, FoldersAndFilesOfNoKnownKind) {
  fs::path empty = source.path() / "empty";
  fs::create_directories(empty);
  EXPECT_EQ(error_of(empty), empty.string() + " is not a Tessarine archive");
  fs::path missing = source.path() / "missing";
  EXPECT_EQ(error_of(missing),
            "reading " + missing.string() + ": No such file or directory (os error 2)");
  fs::path old = source.path() / "old-no-moodboards";
  write_file(old / "library.json", "{}");
  // A plain file of the right name is treated like a missing folder.
  write_file(old / "moodboards", "a file, not a folder");
  EXPECT_EQ(error_of(old), old.string() + " has no moodboards folder");
}

TEST_F(ImportPath, DocFolderAndDataFolderRoutes) {
  fs::path d = source.path() / "docfolder";
  doc(d, R"({"moodboard": {"title": "Doc"}})");
  ASSERT_TRUE(import_path(target.lib, d).ok());
  EXPECT_NE(target.board_titled("Doc"), nullptr);

  fs::path data = source.path() / "data";
  // SQLite allows columns without a type, and the tables have just these few columns, so the
  // import has to cope with the others being absent.
  exec_sql(data / "data.sqlite",
           "CREATE TABLE moodboards (id, title); CREATE TABLE items (id, moodboard_id);"
           "INSERT INTO moodboards VALUES (1, 'From db');");
  ASSERT_TRUE(import_path(target.lib, data).ok());
  EXPECT_NE(target.board_titled("From db"), nullptr);
}

TEST_F(ImportPath, SpecialFilesDoNotHang) {
  fs::path fifo = source.path() / "pipe";
  // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
  // kind of file must therefore be settled without a blocking open, or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_of(fifo), "reading " + fifo.string() + ": not a regular file");
}

}  // namespace
