/*
 * Builds board archives and library folders on disk, imports them into a temporary library and
 * checks what arrived, what was left out and which messages were given. The builder writes
 * board.json as soon as it is constructed, while items reach the disk only through add, so a test
 * can alter an item first. Asset files are separate again: an item merely names one, and the test
 * decides whether a file, a link or nothing stands behind the name. The last two tests cover path
 * ordering and tag id mapping on their own, without a library.
 */
#include "tessarine/import/archive_import.hpp"

#include <gtest/gtest.h>

#include "support/import_fixtures.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/library/store/files.hpp"

using namespace tessarine;
using namespace tessarine::import;
namespace fs = std::filesystem;

namespace {

// A board archive written by hand with the library's own file writers.
struct ArchiveBuilder {
  fs::path folder;
  Board board;
  explicit ArchiveBuilder(fs::path f, std::string title = "Archived") : folder(std::move(f)) {
    board = Board::create(std::move(title));
    // The ids are random, so a test has to take them from board.tags rather than spell them out.
    board.tags = {Tag{Id::random(), "one", "E8C547", 0}, Tag{Id::random(), "two", "D4A5E8", 1}};
    write();
  }
  // Must be called again after a change to board, since the constructor has already written the
  // earlier state.
  void write() { EXPECT_TRUE(store::write_board_file(folder / "board.json", board).ok()); }
  // The file is named after the item's id, so adding the same item twice overwrites it instead of
  // making a second one.
  void add(const Item& item) {
    fs::create_directories(folder / "items");
    EXPECT_TRUE(store::write_item_file(folder / "items" / (item.id.str() + ".json"), item).ok());
  }
  Item note(const std::string& title, double order) {
    Item i = Item::create(board.id, ItemKind::Note);
    i.title = title;
    i.order = order;
    return i;
  }
  // Only records the file name; no picture is written. The recorded size of 1 by 1 is deliberately
  // unlike the real pictures, which shows whether the import measures the file.
  Item picture(const std::string& title, const std::string& file, double order) {
    Item i = Item::create(board.id, ItemKind::Image);
    i.title = title;
    i.order = order;
    i.asset = Asset{file, "image/png", 1, 1, 10, {}, 0, false};
    return i;
  }
};

class ArchiveImport : public ::testing::Test {
 protected:
  TempLibrary target;
  TempDir source;
};

TEST_F(ArchiveImport, BoardArchiveItemsFolderRules) {
  ArchiveBuilder a(source.path() / "Trip.moodboard");
  Item tagged = a.note("tagged", 2);
  // The middle id belongs to no tag of the board. It must drop out while the other two keep their
  // order, which is the reverse of the board's own: "two", then "one".
  tagged.tagIds = {a.board.tags[1].id, Id::random(), a.board.tags[0].id};
  a.add(tagged);
  Item trashed = a.note("trashed", 3);
  trashed.deletedAt = 5;
  a.add(trashed);
  Item with_file = a.picture("pic", "p.png", 1);
  with_file.trashedWithBoard = true;
  a.add(with_file);
  write_file(a.folder / "assets" / "p.png", make_png(5, 3));
  a.add(a.picture("missing file", "gone.png", 4));
  // This copy and the hidden one below hold a valid item, so reading either by mistake would raise
  // the item count above 3. Neither they nor notes.txt may cause a message; only broken.json does.
  write_file(a.folder / "items" / "upper.JSON",
             read_file(a.folder / "items" / (tagged.id.str() + ".json")));
  write_file(a.folder / "items" / ".hidden.json",
             read_file(a.folder / "items" / (tagged.id.str() + ".json")));
  write_file(a.folder / "items" / "notes.txt", "x");
  write_file(a.folder / "items" / "broken.json", "{");
  // Taken before the import and compared afterwards, to show that the source folder is left byte
  // for byte as it was.
  auto before = folder_bytes(a.folder);

  auto r = import_path(target.lib, a.folder);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->boards, 1u);
  EXPECT_EQ(r->items, 3u);
  ASSERT_EQ(r->messages.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // parser's wording open.
  EXPECT_EQ(r->messages[0].rfind((a.folder / "items" / "broken.json").string() + ": ", 0), 0u);

  const Board* b = target.board_titled("Archived");
  ASSERT_TRUE(b);
  EXPECT_NE(b->id, a.board.id);
  ASSERT_EQ(b->tags.size(), 2u);
  EXPECT_NE(b->tags[0].id, a.board.tags[0].id);
  EXPECT_EQ(b->tags[0].color, "E8C547");
  auto items = target.items_of(b->id);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->title, "pic");
  ASSERT_TRUE(items[0]->asset.has_value());
  // 5 is the width of the PNG itself, not the 1 recorded in the item.
  EXPECT_EQ(items[0]->asset->width, 5u);
  EXPECT_NE(items[0]->asset->file, "p.png");
  EXPECT_FALSE(items[0]->trashedWithBoard);
  EXPECT_EQ(target.tag_titles(*b, *items[1]), (std::vector<std::string>{"two", "one"}));
  EXPECT_FALSE(items[2]->asset.has_value());  // missing file: no asset, no message
  EXPECT_EQ(folder_bytes(a.folder), before);

  // Twice: a second board with its own ids.
  ASSERT_TRUE(import_path(target.lib, a.folder).ok());
  EXPECT_EQ(target.lib.boards.size(), 2u);
  EXPECT_EQ(target.lib.items.size(), 6u);
}

TEST_F(ArchiveImport, HostileAssetNamesAndLinks) {
  write_file(source.path() / "secret.png", make_png(9, 9));
  write_file(source.path() / "x.png", make_png(9, 9));
  ArchiveBuilder a(source.path() / "Evil.moodboard");
  a.add(a.picture("up", "../x.png", 0));
  a.add(a.picture("abs", (source.path() / "secret.png").string(), 1));
  a.add(a.picture("sub", "sub/x.png", 2));
  a.add(a.picture("link", "link.png", 3));
  a.add(a.picture("dirlink", "dir.png", 4));
  // This file exists, so "sub/x.png" is refused for its name and not for being missing. Writing it
  // also creates the assets folder, which the two links below need.
  write_file(a.folder / "assets" / "sub" / "x.png", make_png(9, 9));
  fs::create_symlink(source.path() / "secret.png", a.folder / "assets" / "link.png");
  fs::create_symlink(source.path(), a.folder / "assets" / "dir.png");

  auto r = import_path(target.lib, a.folder);
  ASSERT_TRUE(r.ok()) << r.error().message();
  // A refused asset costs the item only its picture: all five items still arrive, with one message
  // each.
  EXPECT_EQ(r->items, 5u);
  ASSERT_EQ(r->messages.size(), 5u);
  size_t bad = 0, outside = 0;
  for (const auto& m : r->messages) {
    // The comparison adds 1 or 0. Three names are refused as text because they hold a path; the
    // two links have plain names and are caught only by where they lead.
    bad += m.find(": bad asset name \"") != std::string::npos;
    outside += m.find(" lies outside ") != std::string::npos;
  }
  EXPECT_EQ(bad, 3u);
  EXPECT_EQ(outside, 2u);
  for (const auto& [id, item] : target.lib.items)
    EXPECT_FALSE(item->asset.has_value()) << item->title;
  // Nothing from outside reached the library folder.
  for (auto& e : fs::recursive_directory_iterator(target.lib.root)) {
    EXPECT_NE(e.path().extension(), ".png") << e.path();
  }
}

TEST_F(ArchiveImport, LinkedAssetsFolderLeadingOutside) {
  write_file(source.path() / "pictures" / "holiday.png", make_png(9, 9));
  ArchiveBuilder a(source.path() / "Linked.moodboard");
  a.add(a.picture("holiday", "holiday.png", 0));
  // Here the folder itself is the link and the picture in it is an ordinary file, so checking the
  // file alone for being a link would find nothing.
  fs::create_symlink(source.path() / "pictures", a.folder / "assets");
  auto r = import_path(target.lib, a.folder);
  ASSERT_TRUE(r.ok()) << r.error().message();
  ASSERT_EQ(r->messages.size(), 1u);
  EXPECT_NE(r->messages[0].find("asset \"holiday.png\" lies outside " + a.folder.string()),
            std::string::npos)
      << r->messages[0];
  EXPECT_FALSE(target.lib.items.begin()->second->asset.has_value());
}

TEST_F(ArchiveImport, LibraryFolders) {
  fs::path lib = source.path() / "Backup.tessarinelib";
  write_file(lib / "library.json", R"({"schemaVersion": 2, "id": "x", "createdAt": 0})");
  ArchiveBuilder b1(lib / "boards" / "b-second", "Second");
  ArchiveBuilder b2(lib / "boards" / "a-first", "First");
  b2.add(b2.note("n", 0));
  ArchiveBuilder gone(lib / "boards" / "c-trashed", "Trashed");
  // The constructor wrote this board as a live one, so it must be written again once deletedAt is
  // set.
  gone.board.deletedAt = 1;
  gone.write();
  write_file(lib / "boards" / "d-broken" / "board.json", "{}");
  // A folder without board.json is passed over silently, whereas an unreadable board.json gives a
  // message and the other boards still come in.
  write_file(lib / "boards" / "not-a-board" / "readme.txt", "x");

  auto r = import_path(target.lib, lib);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->boards, 2u);
  EXPECT_EQ(r->items, 1u);
  ASSERT_EQ(r->messages.size(), 1u);
  EXPECT_EQ(r->messages[0].rfind((lib / "boards" / "d-broken").string() + ": reading " +
                                     (lib / "boards" / "d-broken" / "board.json").string() + ": ",
                                 0),
            0u)
      << r->messages[0];
  EXPECT_NE(target.board_titled("First"), nullptr);
  EXPECT_EQ(target.board_titled("Trashed"), nullptr);

  // The same broken board as a board archive ends the import.
  auto one = import_path(target.lib, lib / "boards" / "d-broken");
  ASSERT_FALSE(one.ok());
  EXPECT_EQ(one.error().chain().front(),
            "reading " + (lib / "boards" / "d-broken" / "board.json").string());
}

TEST(SortPaths, ComponentByComponentByteWise) {
  // Comparing whole strings would put "/l/a b" before "/l/a/b", because a space sorts below a
  // slash. By component, "a" is a prefix of "a b" and comes first, so everything under "/l/a"
  // stays together.
  std::vector<fs::path> paths = {"/l/b", "/l/B", "/l/a", "/l/_", "/l/a b", "/l/a/b", "/k/z"};
  sort_paths(paths);
  EXPECT_EQ(paths,
            (std::vector<fs::path>{"/k/z", "/l/B", "/l/_", "/l/a", "/l/a/b", "/l/a b", "/l/b"}));
}

TEST(MapTagIds, DropsUnmappedKeepsOrder) {
  Id a = Id::random(), b = Id::random(), c = Id::random(), na = Id::random(), nb = Id::random();
  TagIdMap map{{a, na}, {b, nb}};
  // An id that occurs twice is mapped twice; duplicates are not merged.
  EXPECT_EQ(map_tag_ids({b, c, a, b}, map), (std::vector<Id>{nb, na, nb}));
}

}  // namespace
