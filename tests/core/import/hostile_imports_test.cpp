// Imports of files made to exhaust the program: small files that decompress or expand into far
// more than any real board, databases whose size on disk hides what reading them costs, and
// counts that make careless lookups quadratic. Each ends quickly with the sound result: a
// refusal that says why and writes nothing, or the import done in linear time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/import_fixtures.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/import/legacy_board_file.hpp"
#include "tessarine/import/legacy_data_folder.hpp"
#include "tessarine/import/legacy_db_open.hpp"
#include "tessarine/import/legacy_sqlite.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

// `count` copies of `value` joined by commas.
std::string repeated(const std::string& value, size_t count) {
  std::string out;
  out.reserve((value.size() + 1) * count);
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ',';
    out += value;
  }
  return out;
}

std::string board_text(const std::string& items) {
  return R"({"moodboard": {"title": "Bomb"}, "items": [)" + items + "]}";
}

}  // namespace

TEST(HostileImports, BoardFilesBeyondTheCapsAreRefusedWithNothingWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      // A couple of hundred bytes once compressed.
      {"more items than any board", deflate_as(board_text(repeated("{}", 30'000)), 15, 9),
       "the file holds more than 25000 items"},
      // Tiny values whose tree costs many times the text.
      {"millions of values", deflate_as(board_text("[" + repeated("0", 2'100'000) + "]"), 15, 9),
       "more than 2000000 values"},
      {"millions of values, uncompressed", board_text("[" + repeated("[]", 2'100'000) + "]"),
       "more than 2000000 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempLibrary target;
    TempDir source;
    const fs::path file = source.path() / "bomb.moodboard";
    write_file(file, c.bytes);
    auto report = import_path(target.lib, file);
    ASSERT_FALSE(report.ok());
    EXPECT_NE(report.error().message().find(c.error), std::string::npos)
        << report.error().message();
    EXPECT_TRUE(target.lib.boards.empty());
    EXPECT_TRUE(target.lib.items.empty());
    EXPECT_TRUE(fs::is_empty(target.lib.root));
  }
}

TEST(HostileImports, FortyThousandTagsImportInLinearTime) {
  // Every item carries every tag, under names that differ only in case from the first item's;
  // the earlier version kept them as JSON text.
  std::vector<std::string> names, shouted;
  for (int i = 0; i < 40'000; ++i) {
    names.push_back("tag" + std::to_string(i));
    shouted.push_back("TAG" + std::to_string(i));
  }
  nlohmann::json doc = {
      {"moodboard", {{"title", "Tags"}}},
      {"items",
       {{{"klass", "note"}, {"text", "a"}, {"tags", nlohmann::json(names).dump()}},
        {{"klass", "note"}, {"text", "b"}, {"tags", nlohmann::json(shouted).dump()}},
        {{"klass", "note"}, {"text", "c"}, {"tags", nlohmann::json(names).dump()}}}}};
  TempLibrary target;
  TempDir source;
  write_file(source.path() / "tags.moodboard", doc.dump());
  auto report = import_path(target.lib, source.path() / "tags.moodboard");
  ASSERT_TRUE(report.ok()) << report.error().message();
  ASSERT_EQ(target.lib.boards.size(), 1u);
  const Board& board = *target.lib.boards.begin()->second;
  ASSERT_EQ(board.tags.size(), 40'000u);
  EXPECT_EQ(board.tags[39'999].title, "tag39999");
  auto items = target.items_of(board.id);
  ASSERT_EQ(items.size(), 3u);
  for (const Item* item : items) {
    ASSERT_EQ(item->tagIds.size(), 40'000u);
    EXPECT_EQ(item->tagIds[123], board.tags[123].id);
  }
}

class HostileDataFolder : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;
  TempDir tmp;
  fs::path data = source.path() / "Tessarine";
  fs::path db = data / "data.sqlite";
  std::string saved_tmpdir;

  void SetUp() override {
    if (const char* t = getenv("TMPDIR")) saved_tmpdir = t;
    setenv("TMPDIR", tmp.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_tmpdir.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  }
};

TEST_F(HostileDataFolder, ColumnsAddedByAlterTableAreNotRead) {
  // The rows are written first: columns added after them cost those rows nothing on disk.
  std::string sql =
      "CREATE TABLE moodboards (id INTEGER, title TEXT);"
      "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, text TEXT);"
      "INSERT INTO moodboards VALUES (1, 'Wide');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
      "INSERT INTO items (id, moodboard_id, klass, text) SELECT i, 1, 'note', 'n' || i FROM n;";
  for (int c = 0; c < 500; ++c)
    sql += "ALTER TABLE items ADD COLUMN c" + std::to_string(c) + " TEXT DEFAULT 'x';";
  exec_sql(db, "BEGIN;" + sql + "COMMIT;");  // one flush, not one a statement
  auto report = import_legacy_data_folder(target.lib, data);
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->items, 200u);
}

TEST_F(HostileDataFolder, FortyThousandTagsOfOneBoardImportInLinearTime) {
  exec_sql(db,
           "CREATE TABLE moodboards (id INTEGER, title TEXT);"
           "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, text TEXT);"
           "CREATE TABLE tags (id INTEGER, moodboard_id INTEGER, title TEXT, \"order\" INTEGER);"
           "CREATE TABLE item_tags (item_id INTEGER, tag_id INTEGER);"
           "INSERT INTO moodboards VALUES (1, 'Tags');"
           "INSERT INTO items VALUES (1, 1, 'note', 'a'), (2, 1, 'note', 'b');"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
           "INSERT INTO tags SELECT i, 1, 'tag' || i, i FROM n;"
           "INSERT INTO item_tags SELECT 1, id FROM tags;"
           "INSERT INTO item_tags SELECT 1, id FROM tags;"  // every link twice
           "INSERT INTO item_tags SELECT 2, id FROM tags WHERE id % 2 = 0;");
  auto report = import_legacy_data_folder(target.lib, data);
  ASSERT_TRUE(report.ok()) << report.error().message();
  const Board* board = target.board_titled("Tags");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->tags.size(), 40'000u);
  auto items = target.items_of(board->id);
  ASSERT_EQ(items.size(), 2u);
  std::vector<size_t> counts{items[0]->tagIds.size(), items[1]->tagIds.size()};
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<size_t>{20'000, 40'000}));
}

TEST_F(HostileDataFolder, ASparseJournalIsCopiedSparsely) {
  exec_sql(db,
           "CREATE TABLE moodboards (id INTEGER, title TEXT);"
           "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, text TEXT);"
           "INSERT INTO moodboards VALUES (1, 'Journal');"
           "INSERT INTO items VALUES (1, 1, 'note', 'kept');");
  const fs::path journal = data / "data.sqlite-journal";
  {
    int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{4} << 30), 0);
    ::close(fd);
  }
  auto opened = open_legacy_database(db);
  ASSERT_TRUE(opened.ok()) << opened.error().message();
  const fs::path copied = opened->copy.path() / "data.sqlite-journal";
  struct stat st {};
  // SQLite may have found the empty journal not hot and removed it; if it is there, it is
  // as long as the source and holds nothing.
  if (::stat(copied.c_str(), &st) == 0) {
    EXPECT_EQ(st.st_size, off_t{4} << 30);
    EXPECT_LT(st.st_blocks * 512, 1 << 20);
  }
  opened = Error("closed");
  EXPECT_TRUE(fs::is_empty(tmp.path()));

  auto report = import_legacy_data_folder(target.lib, data);
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->items, 1u);
}
