/*
 * Builds data folders of the older kind, a data.sqlite with pictures under assets, and checks how
 * their import fills a library. Tests write the database with exec_sql, add pictures, call run and
 * then compare the report, its messages and the resulting boards. Besides the rows themselves,
 * several tests compare the folder's bytes before and after, since the import must not alter its
 * source. TMPDIR is redirected for the length of each test, which makes a database copy left
 * behind visible. One test goes through import_path instead, to check how a chosen database file
 * is told apart.
 */
#include "tessarine/import/legacy_data_folder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "support/import_fixtures.hpp"
#include "tessarine/import/import_path.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

// The date columns have no declared type, so SQLite keeps integers and text as they were inserted
// and one column can hold both 1700000000 and '2024-03-05'. "order" is quoted because it is an SQL
// keyword. The tables tags and item_tags are not part of the schema: tests that need them add
// them.
const char* kSchema =
    "CREATE TABLE moodboards (id INTEGER, title TEXT, favorite INTEGER, created_at, "
    "updated_at, deleted_at);"
    "CREATE TABLE items (id INTEGER, moodboard_id INTEGER, klass TEXT, format TEXT, "
    "title TEXT, url_title TEXT, text TEXT, brief TEXT, url TEXT, created_at, updated_at, "
    "deleted_at, \"order\" INTEGER, tags TEXT, tags_flat TEXT);";

// Points TMPDIR at a folder of the test so leftovers of the private copy can be seen.
class LegacyDataFolder : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;
  TempDir tmp;
  // Members are initialised in the order they are declared, so source has to stand before data,
  // and data before db.
  fs::path data = source.path() / "Tessarine";
  fs::path db = data / "data.sqlite";
  // Empty stands for a TMPDIR that was unset or empty; TearDown then removes the variable.
  std::string saved_tmpdir;

  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // stop being valid once the environment changes. The variable belongs to the whole process, so
  // TearDown has to put it back for the tests that follow.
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

  // Writes PNG data whatever extension the name has. Tests give competing files different sizes
  // and read the width of the imported asset to learn which file was taken.
  void picture(const std::string& name, uint32_t w = 4, uint32_t h = 3) {
    write_file(data / "assets" / name, make_png(w, h));
  }
  // Imports into the same library each time, so a second call in one test adds to the boards of
  // the first.
  Result<ImportReport> run() { return import_legacy_data_folder(target.lib, data); }
  bool temp_is_empty() const { return fs::is_empty(tmp.path()); }
};

TEST_F(LegacyDataFolder, BoardsItemsTagsPicturesAndMessagesInOrder) {
  exec_sql(
      db,
      std::string(kSchema) +
          "CREATE TABLE tags (id INTEGER, moodboard_id INTEGER, title TEXT, \"order\" INTEGER);"
          "CREATE TABLE item_tags (item_id INTEGER, tag_id INTEGER);"
          // Same created_at: id order; no created_at: first.
          "INSERT INTO moodboards VALUES (2, 'Second', 0, 1700000000, NULL, NULL);"
          "INSERT INTO moodboards VALUES (1, 'First', 1, 1700000000, '2024-03-05', NULL);"
          "INSERT INTO moodboards VALUES (3, NULL, 0, NULL, NULL, NULL);"
          "INSERT INTO moodboards VALUES (4, 'Gone', 0, 5, NULL, '2024-01-01');"
          "INSERT INTO items (id, moodboard_id, klass, title, \"order\", created_at) VALUES"
          " (10, 1, 'note', 'b', 1, 100), (11, 1, 'note', 'a', 1, 200), (12, 1, 'note', 'c', NULL, "
          "1),"
          " (13, 4, 'note', 'in trashed board', 0, 0), (14, NULL, 'note', 'orphan', 0, 0),"
          " (15, 99, 'note', 'x', 0, 0), (16, 99, 'note', 'y', 0, 0), (17, 99, 'note', 'z', 0, 0);"
          "INSERT INTO items (id, moodboard_id, klass, format, title, text, \"order\") VALUES"
          " (20, 2, 'image', '.JPG', 'pic', NULL, 0), (21, 2, 'image', NULL, NULL, NULL, 1),"
          " (22, 2, 'note', NULL, NULL, '<p>Hello <b>there</b></p><p>again</p>', 2);"
          "INSERT INTO items (id, moodboard_id, klass, title, deleted_at) VALUES (23, 2, 'note', "
          "'del', 5);"
          "INSERT INTO tags VALUES (1, 1, 'Beta', 2), (2, 1, 'alpha', 1), (3, 1, 'ALPHA', 3),"
          " (4, 2, 'Other', 0), (5, 1, '  ', 0);"
          "INSERT INTO item_tags VALUES (10, 1), (10, 2), (10, 3), (10, 4), (10, 5), (11, 77),"
          " (NULL, 1);");
  // Both files could belong to item 20, whose format is '.JPG'. The widths 7 and 4 tell them
  // apart.
  picture("20.jpg", 7, 5);
  picture("20.png");

  auto report = run();
  ASSERT_TRUE(report.ok()) << report.error().message();
  // Four boards are inserted and the one with a deleted_at is left out.
  EXPECT_EQ(report->boards, 3u);
  // Items 10, 11 and 12 on the first board and 20, 21 and 22 on the second. Item 13 goes with its
  // trashed board and 23 is deleted itself; neither is reported, unlike the items whose board is
  // absent.
  EXPECT_EQ(report->items, 6u);
  ASSERT_EQ(report->messages.size(), 3u);
  EXPECT_EQ(report->messages[0], "item 14 has no moodboard, skipped");
  // Items 15 to 17 name the same absent board and share one message with a count.
  EXPECT_EQ(report->messages[1], "3 item(s) belong to missing moodboard 99, skipped");
  // Picture messages follow those about rows. The item has no title, so "Image" stands in its
  // place next to the id.
  EXPECT_EQ(report->messages[2], "item 21 (\"Image\"): image file is missing");

  const Board* first = target.board_titled("First");
  const Board* second = target.board_titled("Second");
  // A board without a title is named after its id.
  const Board* third = target.board_titled("Moodboard 3");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(target.board_titled("Gone"), nullptr);
  EXPECT_TRUE(first->favorite);
  EXPECT_EQ(first->createdAt, 1700000000000);
  EXPECT_EQ(first->updatedAt, 1709596800000);
  // Without an updated_at the creation time serves for both.
  EXPECT_EQ(second->updatedAt, second->createdAt);

  // Tags by order then title; titles equal but for case share the first tag; blank ones vanish.
  ASSERT_EQ(first->tags.size(), 2u);
  EXPECT_EQ(first->tags[0].title, "alpha");
  EXPECT_EQ(first->tags[1].title, "Beta");
  EXPECT_EQ(first->tags[0].color, "E8C547");

  // Items without order first, then order ascending, newest first among equals.
  auto items = target.items_of(first->id);
  ASSERT_EQ(items.size(), 3u);
  // "c" has a NULL order and comes first although it is the oldest. "a" and "b" share order 1, and
  // "a" was created later (200 against 100).
  EXPECT_EQ(items[0]->title, "c");
  EXPECT_EQ(items[1]->title, "a");
  EXPECT_EQ(items[2]->title, "b");
  // The stored order of "b" was 1; the imported one is its position in the sorted list.
  EXPECT_EQ(items[2]->order, 2.0);
  // Tag 4 belongs to another board, 5 is blank, 77 does not exist.
  EXPECT_EQ(target.tag_titles(*first, *items[2]), (std::vector<std::string>{"Beta", "alpha"}));
  // The one link of item 11 points to tag 77, which does not exist.
  EXPECT_TRUE(items[1]->tagIds.empty());

  auto pics = target.items_of(second->id);
  ASSERT_EQ(pics.size(), 3u);
  ASSERT_TRUE(pics[0]->asset.has_value());
  EXPECT_EQ(pics[0]->asset->width, 7u);  // 20.jpg (the format) before 20.png
  // Item 21 is kept without a picture after its message.
  EXPECT_FALSE(pics[1]->asset.has_value());
  EXPECT_EQ(pics[2]->text, "Hello **there**\n\nagain");
  EXPECT_TRUE(target.items_of(third->id).empty());
}

TEST_F(LegacyDataFolder, TagsFromItemColumnsWithoutTheLinkTable) {
  // There is a tags table but no item_tags, so tag names come from the columns tags and tags_flat
  // of each item, and "FromTable" must not show up.
  exec_sql(db, std::string(kSchema) +
                   "CREATE TABLE tags (id INTEGER, moodboard_id INTEGER, title TEXT);"
                   "INSERT INTO tags VALUES (1, 1, 'FromTable');"
                   "INSERT INTO moodboards (id, title) VALUES (1, 'B');"
                   "INSERT INTO items (id, moodboard_id, title, \"order\", tags, tags_flat) VALUES"
                   " (1, 1, 'one', 0, '#Art, design', NULL), (2, 1, 'two', 1, '2024', 'ART;mood'),"
                   " (3, 1, 'three', 2, '[\"Mood\", {\"title\": \"design\"}]', NULL);");
  auto report = run();
  ASSERT_TRUE(report.ok()) << report.error().message();
  const Board* b = target.board_titled("B");
  ASSERT_TRUE(b);
  std::vector<std::string> titles;
  for (const auto& t : b->tags) titles.push_back(t.title);
  // The first spelling wins across items: "Art" from item 1 also serves "ART" in item 2, and
  // "mood" from item 2 serves "Mood" in item 3.
  EXPECT_EQ(titles, (std::vector<std::string>{"Art", "design", "mood"}));
  auto items = target.items_of(b->id);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(target.tag_titles(*b, *items[0]), (std::vector<std::string>{"Art", "design"}));
  // The text '2024' parses as a JSON number and yields no names, so tags_flat is read instead and
  // split at the semicolon.
  EXPECT_EQ(target.tag_titles(*b, *items[1]), (std::vector<std::string>{"Art", "mood"}));
  // The JSON array may mix plain strings with objects that carry a title.
  EXPECT_EQ(target.tag_titles(*b, *items[2]), (std::vector<std::string>{"mood", "design"}));
}

TEST_F(LegacyDataFolder, PictureCandidates) {
  // Items 7 to 11 are an image, three bookmarks and a note, followed by an image without an id.
  // Their order values 0 to 5 make the index into the result follow this list.
  exec_sql(
      db, std::string(kSchema) +
              "INSERT INTO moodboards (id, title) VALUES (1, 'B');"
              "INSERT INTO items (id, moodboard_id, klass, format, \"order\") VALUES"
              " (7, 1, 'image', NULL, 0), (8, 1, 'bookmark', NULL, 1), (9, 1, 'bookmark', NULL, 2),"
              " (10, 1, 'bookmark', 'gif', 3), (11, 1, 'note', NULL, 4);"
              "INSERT INTO items (moodboard_id, klass, \"order\") VALUES (1, 'image', 5);");
  picture("7.jpg", 9, 9);
  picture("7.png", 2, 2);
  // The prefix "thumb_" before the id marks a preview, used here because there is no 8.* file.
  picture("thumb_8.png", 5, 5);
  picture("10.jpg", 6, 6);
  picture("10.gif", 3, 3);  // not a GIF inside, but a picture all the same
  picture("11.png");
  picture("-1.webp", 8, 8);
  auto report = run();
  ASSERT_TRUE(report.ok()) << report.error().message();
  // The streamed operand is evaluated on failure alone, so messages[0] is not touched while the
  // list is empty.
  EXPECT_TRUE(report->messages.empty()) << report->messages[0];
  auto items = target.items_of(target.board_titled("B")->id);
  ASSERT_EQ(items.size(), 6u);
  auto width = [&](size_t i) { return items[i]->asset ? items[i]->asset->width : 0u; };
  EXPECT_EQ(width(0), 2u);  // no format: 7.png before 7.jpg
  EXPECT_EQ(width(1), 5u);  // the preview picture
  EXPECT_EQ(width(2), 0u);  // a bookmark without picture, no message
  EXPECT_EQ(width(3), 3u);  // its format first
  EXPECT_EQ(width(4), 0u);  // notes have no picture
  EXPECT_EQ(width(5), 8u);  // no id: -1
}

TEST_F(LegacyDataFolder, OddTablesAndCells) {
  // Columns missing, REAL infinity, BLOB titles, invalid UTF-8 and a 100 MB text cell.
  exec_sql(db,
           "CREATE TABLE moodboards (id, title, created_at);"
           "CREATE TABLE items (id, moodboard_id, title, text);"
           "INSERT INTO moodboards VALUES (1, x'0102', 9e999);"
           "INSERT INTO moodboards VALUES ('2', CAST(x'41ff' AS TEXT), 1.5e9);"
           "INSERT INTO items VALUES (1, 1, 9e999, hex(zeroblob(50000000)));"
           "INSERT INTO items VALUES (2.7, '2', x'00', 'plain');");
  auto report = run();
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->boards, 2u);
  // Ids are matched across storage classes: the text '2' links the second item to the second
  // board. An id of 2.7 does not keep that item out.
  EXPECT_EQ(report->items, 2u);
  ASSERT_EQ(report->messages.size(), 1u);
  EXPECT_EQ(report->messages[0].rfind("items row 1: column text holds 100000000 bytes", 0), 0u);
  // A BLOB is not accepted as a title, so the fallback with the id is used.
  const Board* one = target.board_titled("Moodboard 1");
  // The byte FF is not valid UTF-8 and is replaced by U+FFFD, whose encoding is EF BF BD; the "A"
  // before it survives.
  const Board* two = target.board_titled("A\xEF\xBF\xBD");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(two->createdAt, 1500000000000);
  auto items = target.items_of(one->id);
  ASSERT_EQ(items.size(), 1u);
  // The oversized cell is treated as absent and reported, while its item is still imported.
  EXPECT_EQ(items[0]->text, "");
  ASSERT_EQ(target.items_of(two->id).size(), 1u);
  EXPECT_EQ(target.items_of(two->id)[0]->text, "plain");
}

TEST_F(LegacyDataFolder, RefusedFolders) {
  // Creates the data folder as well. A directory called data.sqlite must count as no database, and
  // the remove below can delete it because it is empty.
  fs::create_directories(db);  // a folder named data.sqlite
  auto r = run();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), data.string() + " has no data.sqlite");
  fs::remove(db);

  // With moodboards present the message names items. Further down both tables are absent and
  // moodboards is named.
  exec_sql(db, "CREATE TABLE moodboards (id);");
  r = run();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            db.string() + " has no items table; is this a Tessarine 1 database?");
  exec_sql(db, "DROP TABLE moodboards; CREATE TABLE other (id);");
  r = run();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            db.string() + " has no moodboards table; is this a Tessarine 1 database?");
  EXPECT_TRUE(temp_is_empty());

  // Not a database at all: the in-place probe fails, the copy is tried and fails too, and the
  // copy is gone afterwards.
  fs::remove(db);
  write_file(db, std::string(8192, 'x'));
  r = run();
  ASSERT_FALSE(r.ok());
  // Searched for inside the message, because the text around SQLite's own wording is not what is
  // being tested.
  EXPECT_NE(r.error().message().find("not a database"), std::string::npos) << r.error().message();
  EXPECT_TRUE(temp_is_empty());
  EXPECT_TRUE(target.lib.boards.empty());
}

TEST_F(LegacyDataFolder, SourceFolderStaysByteForByteAndTheCopyIsRemoved) {
  exec_sql(db, std::string(kSchema) +
                   "INSERT INTO moodboards (id, title) VALUES (1, 'Plain');"
                   "INSERT INTO items (id, moodboard_id, klass) VALUES (1, 1, 'image');");
  picture("1.png");
  // Taken once the database and the picture are in place, so a later difference can only come from
  // the import.
  auto before = folder_bytes(data);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(folder_bytes(data), before);
  EXPECT_TRUE(temp_is_empty());
  // Twice: every board again, under new ids.
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(target.lib.boards.size(), 2u);
  EXPECT_EQ(folder_bytes(data), before);
}

TEST_F(LegacyDataFolder, WriteAheadLogDatabaseIsReadFromACopy) {
  // Write-ahead logging is recorded in the database file itself, so it still applies to
  // connections opened later.
  exec_sql(db, std::string(kSchema) + "PRAGMA journal_mode=WAL;");
  // A writer keeps its connection open: the newest rows live only in "-wal" beside the database.
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &writer), SQLITE_OK);
  // Turning automatic checkpoints off keeps the new rows in the log. An import that read
  // data.sqlite alone would find the tables but not the board "Logged".
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA wal_autocheckpoint=0;"
                         "INSERT INTO moodboards (id, title) VALUES (1, 'Logged');"
                         "INSERT INTO items (id, moodboard_id, title) VALUES (1, 1, 'n');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(fs::exists(data / "data.sqlite-wal"));
  // Taken while the writer is still connected, with the log in place. Reading such a database
  // where it lies could create or change its "-shm" file, which the comparison after the import is
  // there to notice.
  auto before = folder_bytes(data);
  auto report = run();
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->boards, 1u);
  EXPECT_EQ(report->items, 1u);
  EXPECT_NE(target.board_titled("Logged"), nullptr);
  EXPECT_EQ(folder_bytes(data), before);
  EXPECT_TRUE(temp_is_empty());
  // Closing the last connection moves the log into the database and deletes it, which the next
  // check relies on.
  sqlite3_close(writer);

  // Closed cleanly the log is gone, but the file still says write-ahead log: still a copy.
  ASSERT_FALSE(fs::exists(data / "data.sqlite-wal"));
  // Taken again because that close rewrote data.sqlite. Opened in place, a database in this mode
  // may get new "-wal" and "-shm" files even when it is just read.
  before = folder_bytes(data);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(folder_bytes(data), before);
  EXPECT_TRUE(temp_is_empty());
}

TEST_F(LegacyDataFolder, JournalBesideTheDatabaseIsLeftAlone) {
  exec_sql(db, std::string(kSchema) + "INSERT INTO moodboards (id, title) VALUES (1, 'J');");
  // SQLite takes a file of this name for the rollback journal of data.sqlite and may replay or
  // delete a journal it finds. The folder has to stay as it was even with one present.
  write_file(data / "data.sqlite-journal", "");
  auto before = folder_bytes(data);
  ASSERT_TRUE(run().ok());
  EXPECT_EQ(folder_bytes(data), before);
  EXPECT_TRUE(temp_is_empty());
}

TEST_F(LegacyDataFolder, PictureLinkLeadingOutsideIsNotCopied) {
  exec_sql(db, std::string(kSchema) +
                   "INSERT INTO moodboards (id, title) VALUES (1, 'B');"
                   "INSERT INTO items (id, moodboard_id, klass) VALUES (5, 1, 'image');");
  // A valid picture that sits beside the data folder, not in it, so its location is the one reason
  // to turn it down.
  write_file(source.path() / "secret.png", make_png(3, 3));
  // create_symlink does not make missing parent folders.
  fs::create_directories(data / "assets");
  fs::create_symlink(source.path() / "secret.png", data / "assets" / "5.png");
  auto report = run();
  ASSERT_TRUE(report.ok());
  // The link is reported first and then treated as no candidate at all, which leads to the usual
  // message about a missing image. The item itself is kept.
  ASSERT_EQ(report->messages.size(), 2u);
  EXPECT_NE(report->messages[0].find("5.png lies outside"), std::string::npos)
      << report->messages[0];
  EXPECT_EQ(report->messages[1], "item 5 (\"Image\"): image file is missing");
  auto items = target.items_of(target.board_titled("B")->id);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0]->asset.has_value());
}

TEST_F(LegacyDataFolder, ChosenAsDatabaseFile) {
  exec_sql(db, std::string(kSchema) + "INSERT INTO moodboards (id, title) VALUES (1, 'Via file');");
  // Choosing data.sqlite itself imports the folder around it.
  auto report = import_path(target.lib, db);
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_NE(target.board_titled("Via file"), nullptr);
  // The copy has the same content under another name and is refused, so the file name decides
  // whether a database is accepted as a data folder.
  fs::copy_file(db, data / "other.db");
  auto refused = import_path(target.lib, data / "other.db");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            (data / "other.db").string() +
                " is a database, not a moodboard; choose the Tessarine 1 data folder instead");
}

}  // namespace
