#include "tessarine/import/legacy_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "support/import_fixtures.hpp"

using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

class LegacySqlite : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path db_path = dir.path() / "data.sqlite";

  LegacyConnection open_ro() {
    auto c = LegacyConnection::open(db_path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    EXPECT_TRUE(c.ok()) << (c.ok() ? "" : c.error().message());
    return std::move(c).value();
  }
};

TEST_F(LegacySqlite, ColumnValuesBecomeJson) {
  // Columns the import reads, of every storage class; "x" is none of them and is not read.
  exec_sql(db_path,
           "CREATE TABLE t (id INTEGER, \"order\" REAL, title TEXT, text BLOB, url, brief, x);"
           "INSERT INTO t VALUES (-7, 1.5, 'hé', x'00ff', NULL, 9e999, 'x');"
           "INSERT INTO t VALUES (9223372036854775807, -9e999, CAST(x'61ff62' AS TEXT), 1, 2, "
           "'z', 'x');");
  auto conn = open_ro();
  ASSERT_TRUE(conn.probe().ok());
  LegacyReadBudget budget;
  auto rows = conn.read_table_rows("t", budget);
  ASSERT_TRUE(rows.ok()) << rows.error().message();
  ASSERT_EQ(rows->size(), 2u);
  const auto& a = (*rows)[0];
  EXPECT_EQ(a["id"], -7);
  EXPECT_EQ(a["order"], 1.5);
  EXPECT_EQ(a["title"], "h\xC3\xA9");
  EXPECT_TRUE(a["text"].is_null());  // BLOB
  EXPECT_TRUE(a["url"].is_null());
  EXPECT_TRUE(a["brief"].is_null());  // REAL infinity
  EXPECT_FALSE(a.contains("x"));
  const auto& b = (*rows)[1];
  EXPECT_EQ(b["id"], INT64_MAX);
  EXPECT_TRUE(b["order"].is_null());
  EXPECT_EQ(b["title"],
            "a\xEF\xBF\xBD"
            "b");  // invalid UTF-8 replaced
  EXPECT_EQ(b["text"], 1);
}

TEST_F(LegacySqlite, ColumnsAddedLaterAreNotReadAndReadingIsBudgeted) {
  // Columns added by ALTER TABLE take no room in the rows written before, however long their
  // default: 20,000 rows of 100 such columns of 10,000 bytes are some 200 kilobytes on disk,
  // and 20 GB once read.
  std::string sql =
      "CREATE TABLE items (id INTEGER, text TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO items (id, text) SELECT i, 'note' FROM n;";
  const std::string fill(10'000, 'w');
  for (int c = 0; c < 100; ++c)
    sql += "ALTER TABLE items ADD COLUMN c" + std::to_string(c) + " TEXT DEFAULT '" + fill + "';";
  exec_sql(db_path, "BEGIN;" + sql + "COMMIT;");  // one flush, not one a statement
  EXPECT_LT(fs::file_size(db_path), 2'500'000u);
  auto conn = open_ro();
  LegacyReadBudget budget;
  auto rows = conn.read_table_rows("items", budget);
  ASSERT_TRUE(rows.ok()) << rows.error().message();
  ASSERT_EQ(rows->size(), 20000u);
  EXPECT_EQ((*rows)[19999].size(), 2u);
  EXPECT_EQ((*rows)[19999]["text"], "note");
  EXPECT_EQ(kMaxLegacyReadBytes - budget.left, 20000 * (2 * kLegacyCellCost + 4));

  // What is left of the budget is shared by the tables read after: too little is an error.
  LegacyReadBudget small{20000 * kLegacyCellCost};
  auto refused = conn.read_table_rows("items", small);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "the database holds more than 512 MiB to read");
}

TEST_F(LegacySqlite, TableNamesAndErrors) {
  exec_sql(db_path,
           "CREATE TABLE moodboards (id); CREATE TABLE items (id); CREATE VIEW v AS SELECT 1;");
  auto conn = open_ro();
  auto names = conn.table_names();
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(*names, (std::set<std::string>{"items", "moodboards"}));
  LegacyReadBudget budget;
  auto missing = conn.read_table_rows("tags", budget);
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
  LegacyReadBudget budget;
  auto rows = conn.read_table_rows("items", budget, &notes);
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_TRUE((*rows)[0]["text"].is_null());
  EXPECT_EQ((*rows)[0]["id"], 1);
  EXPECT_EQ((*rows)[1]["text"], "small");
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
