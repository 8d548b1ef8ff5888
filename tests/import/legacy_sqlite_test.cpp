/*
 * Builds small SQLite files in a temporary folder and reads them back through LegacyConnection,
 * checking how cells turn into JSON, which names count as tables and how failures are reported.
 * Each test first writes data.sqlite with exec_sql or write_file and only then opens it read-only,
 * since a read-only open does not create a missing file.
 */
#include "tessarine/import/legacy_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "test_support.hpp"

using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

class LegacySqlite : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and db_path is built from dir.path, so dir has
  // to stay first.
  TempDir dir;
  fs::path db_path = dir.path / "data.sqlite";

  LegacyConnection open_ro() {
    auto c = LegacyConnection::open(db_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    // An EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().message());
    return std::move(c).value();
  }
};

TEST_F(LegacySqlite, ColumnValuesBecomeJson) {
  // The literal 9e999 is beyond the range of a double, so SQLite stores infinity, which JSON
  // cannot express. The CAST relabels the bytes 61 ff 62 as text without checking them, which is
  // how invalid UTF-8 gets into a TEXT cell.
  exec_sql(
      db_path,
      "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n, x);"
      "INSERT INTO t VALUES (-7, 1.5, 'hé', x'00ff', NULL, 9e999);"
      "INSERT INTO t VALUES (9223372036854775807, -9e999, CAST(x'61ff62' AS TEXT), 1, 2, 'z');");
  auto conn = open_ro();
  ASSERT_TRUE(conn.probe().ok());
  auto rows = conn.read_table_rows("t");
  ASSERT_TRUE(rows.ok()) << rows.error().message();
  ASSERT_EQ(rows->size(), 2u);
  const auto& a = (*rows)[0];
  EXPECT_EQ(a["i"], -7);
  EXPECT_EQ(a["r"], 1.5);
  EXPECT_EQ(a["s"], "h\xC3\xA9");
  EXPECT_TRUE(a["b"].is_null());  // BLOB
  EXPECT_TRUE(a["n"].is_null());
  EXPECT_TRUE(a["x"].is_null());  // REAL infinity
  const auto& b = (*rows)[1];
  // The largest 64-bit integer shows that integers do not pass through a double, which would round
  // it up to 9223372036854775808.
  EXPECT_EQ(b["i"], INT64_MAX);
  EXPECT_TRUE(b["r"].is_null());
  // The literal is split because a "b" straight after \xBD would be read as another hex digit of
  // the escape.
  EXPECT_EQ(b["s"],
            "a\xEF\xBF\xBD"
            "b");  // invalid UTF-8 replaced
  EXPECT_EQ(b["b"], 1);
}

TEST_F(LegacySqlite, TableNamesAndErrors) {
  exec_sql(db_path,
           "CREATE TABLE moodboards (id); CREATE TABLE items (id); CREATE VIEW v AS SELECT 1;");
  auto conn = open_ro();
  auto names = conn.table_names();
  ASSERT_TRUE(names.ok());
  // The view v must not be listed.
  EXPECT_EQ(*names, (std::set<std::string>{"items", "moodboards"}));
  auto missing = conn.read_table_rows("tags");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message().find("no such table"), std::string::npos);
}

TEST_F(LegacySqlite, OversizedTextCellIsLeftOutWithANote) {
  // 100 MB of text in one cell: read as null with a note, the other cells as usual.
  exec_sql(db_path,
           "CREATE TABLE items (id INTEGER, text TEXT);"
           "INSERT INTO items VALUES (1, hex(zeroblob(50000000)));"
           "INSERT INTO items VALUES (2, 'small');");
  auto conn = open_ro();
  std::vector<std::string> notes;
  auto rows = conn.read_table_rows("items", &notes);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_TRUE((*rows)[0]["text"].is_null());
  EXPECT_EQ((*rows)[0]["id"], 1);
  EXPECT_EQ((*rows)[1]["text"], "small");
  // Each zero byte becomes two hex digits, so 50000000 bytes give the 100000000 in the note.
  // Searching with rfind from position 0 tests only the beginning, which leaves the rest of the
  // note's wording free.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].rfind("items row 1: column text holds 100000000 bytes", 0), 0u) << notes[0];
}

TEST_F(LegacySqlite, NotADatabase) {
  write_file(db_path, std::string(4096, 'x'));
  // SQLite opens lazily; the probe is what finds out.
  auto c = LegacyConnection::open(db_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  ASSERT_TRUE(c.ok());
  auto probe = c->probe();
  ASSERT_FALSE(probe.ok());
  EXPECT_NE(probe.error().message().find("not a database"), std::string::npos);
}

}  // namespace
