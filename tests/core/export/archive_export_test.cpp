/*
 * Checks the export of one board or a whole library into a package folder, mostly by importing the
 * package into a fresh library and comparing. The fixture builds a source library with the awkward
 * cases: trashed records, a picture whose file is gone, tags and canvas places. An export is
 * written to a folder ending in -partial and gets its final name once complete, so the tests look
 * at both names after success, refusal and failure.
 */
#include "tessarine/export/archive_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/import_fixtures.hpp"
#include "tessarine/import/import_path.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using namespace tessarine::exporting;
namespace fs = std::filesystem;

namespace {

TEST(EnsureExtension, Cases) {
  // An existing extension is replaced, not added to, and one in capitals is rewritten in lower
  // case. The rule is that of file paths, so in "Trip 2.0" the ".0" counts as an extension and is
  // lost, while ".hidden" has none and gets one appended.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/Trip.moodboard", "/d/Trip.moodboard"},
      {"/d/Trip.MOODBOARD", "/d/Trip.moodboard"},
      {"/d/Trip.txt", "/d/Trip.moodboard"},
      {"/d/Trip", "/d/Trip.moodboard"},
      {"/d/Trip 2.0", "/d/Trip 2.moodboard"},
      {"/d/.hidden", "/d/.hidden.moodboard"},
      {"Trip", "Trip.moodboard"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(ensure_extension(in, "moodboard"), fs::path(out)) << in;
}

// A library with two boards, tags, canvas places, pictures and trashed records.
class ArchiveExport : public ::testing::Test {
 protected:
  TempLibrary source;
  // Holds the pictures that are added to the library as well as the exported packages.
  TempDir out;
  Id trip, archive_board, trashed_board;
  Id pic_item, note_item, trashed_item, lost_item;

  void SetUp() override {
    Board b = Board::create("Trip");
    b.favorite = true;
    b.emoji = "🏔";
    b.layout = BoardLayout::Canvas;
    // The list order is the reverse of the order values, Sea 2 and Hills 1, so a round trip that
    // mixed up the two would show.
    b.tags = {Tag{Id::random(), "Sea", "5BC0EB", 2}, Tag{Id::random(), "Hills", "9BC53D", 1}};
    trip = *edits::add_board(source.lib, b);

    Item pic = Item::create(trip, ItemKind::Image);
    pic.title = "Shore";
    // The order values -2.5, 7 and 9 fix the sequence picture, note, lost file, which the round
    // trip relies on when it reads items by position.
    pic.order = -2.5;
    pic.tagIds = {b.tags[1].id, b.tags[0].id};
    pic.canvas = CanvasRect{10, 20, 300, 200, 3};
    write_file(out.path() / "in.png", make_png(8, 6));
    pic_item =
        *edits::add_prepared_item(source.lib, pic, store::AssetSource(out.path() / "in.png"));

    Item note = Item::create(trip, ItemKind::Note);
    note.text = "# Notes\nline";
    note.order = 7;
    note_item = *edits::add_prepared_item(source.lib, note, std::nullopt);

    Item gone = Item::create(trip, ItemKind::Image);
    gone.title = "Trashed";
    // Any item with a deletion time is left out of the package, together with its picture.
    gone.deletedAt = 5;
    write_file(out.path() / "gone.png", make_png(2, 2));
    trashed_item =
        *edits::add_prepared_item(source.lib, gone, store::AssetSource(out.path() / "gone.png"));

    Item lost = Item::create(trip, ItemKind::Image);
    lost.title = "Lost file";
    lost.order = 9;
    write_file(out.path() / "lost.png", make_png(3, 3));
    lost_item =
        *edits::add_prepared_item(source.lib, lost, store::AssetSource(out.path() / "lost.png"));
    // Deleted only after the item was added: the record still names an asset, but there is no file
    // left to copy.
    fs::remove(*store::asset_path(source.lib, *source.lib.item(lost_item)));

    archive_board = *edits::add_board(source.lib, Board::create("Archive"));
    Board t = Board::create("In trash");
    // A trashed board is skipped by the library export but can still be exported by its id.
    t.deletedAt = 1;
    trashed_board = *edits::add_board(source.lib, t);
  }

  // Counts the direct entries of a folder, subfolders included. A folder that does not exist
  // counts as 0, because the directory iterator would throw on it.
  size_t files_in(const fs::path& p) const {
    if (!fs::exists(p)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(p), fs::directory_iterator()));
  }
};

TEST_F(ArchiveExport, BoardArchiveLayoutAndRoundTrip) {
  auto dest = export_board_package(source.lib, trip, out.path() / "Trip");
  ASSERT_TRUE(dest.ok()) << dest.error().message();
  // The name was given without an extension, so callers have to use the returned path and not the
  // one they passed in.
  EXPECT_EQ(*dest, out.path() / "Trip.moodboard");
  EXPECT_FALSE(fs::exists(out.path() / "Trip.moodboard-partial"));
  EXPECT_TRUE(fs::is_regular_file(*dest / "board.json"));
  EXPECT_EQ(files_in(*dest / "items"), 3u);   // the trashed item is left out
  EXPECT_EQ(files_in(*dest / "assets"), 1u);  // and its picture; the lost file is passed over
  EXPECT_TRUE(fs::exists(*dest / "items" / (pic_item.str() + ".json")));

  // A second, empty library, so everything found in it must have come from the package.
  TempLibrary target;
  auto report = import::import_path(target.lib, *dest);
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->boards, 1u);
  EXPECT_EQ(report->items, 3u);
  EXPECT_TRUE(report->messages.empty());

  const Board& orig = *source.lib.board(trip);
  const Board* copy = target.board_titled("Trip");
  ASSERT_TRUE(copy);
  // Import hands out new ids for the board, its tags and its items, while content and creation
  // times are carried over.
  EXPECT_NE(copy->id, orig.id);
  EXPECT_EQ(copy->emoji, orig.emoji);
  EXPECT_EQ(copy->favorite, orig.favorite);
  EXPECT_EQ(copy->layout, orig.layout);
  EXPECT_EQ(copy->createdAt, orig.createdAt);
  ASSERT_EQ(copy->tags.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy->tags[i].id, orig.tags[i].id);
    EXPECT_EQ(copy->tags[i].title, orig.tags[i].title);
    EXPECT_EQ(copy->tags[i].color, orig.tags[i].color);
    EXPECT_EQ(copy->tags[i].order, orig.tags[i].order);
  }
  auto items = target.items_of(copy->id);
  ASSERT_EQ(items.size(), 3u);
  const Item& shore = *items[0];
  const Item& orig_pic = *source.lib.item(pic_item);
  EXPECT_NE(shore.id, orig_pic.id);
  EXPECT_EQ(shore.title, "Shore");
  EXPECT_EQ(shore.order, -2.5);
  EXPECT_EQ(shore.createdAt, orig_pic.createdAt);
  ASSERT_TRUE(shore.canvas.has_value());
  EXPECT_EQ(*shore.canvas, *orig_pic.canvas);
  // As the tag ids are new, the item's own tag list must have been translated to them; with the
  // old ids these titles could not be found.
  EXPECT_EQ(target.tag_titles(*copy, shore), (std::vector<std::string>{"Hills", "Sea"}));
  ASSERT_TRUE(shore.asset.has_value());
  EXPECT_EQ(shore.asset->width, 8u);
  EXPECT_EQ(read_file(*store::asset_path(target.lib, shore)), read_file(out.path() / "in.png"));
  EXPECT_EQ(items[1]->text, "# Notes\nline");
  // The lost picture arrives as an item without an asset, since the package had no file for it.
  EXPECT_FALSE(items[2]->asset.has_value());
}

TEST_F(ArchiveExport, LibraryArchiveRoundTrip) {
  auto done = export_library_package(source.lib, out.path() / "Backup.zip");
  ASSERT_TRUE(done.ok()) << done.error().message();
  // The .zip ending gives way to the package's own extension.
  EXPECT_EQ(done->destination, out.path() / "Backup.tessarinelib");
  // Trip and Archive; the board in the trash is not counted.
  EXPECT_EQ(done->boards, 2u);
  EXPECT_TRUE(fs::is_directory(done->destination / "boards" / trip.str()));
  EXPECT_FALSE(fs::exists(done->destination / "boards" / trashed_board.str()));
  EXPECT_TRUE(fs::is_regular_file(done->destination / "library.json"));

  TempLibrary target;
  auto report = import::import_path(target.lib, done->destination);
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_EQ(report->boards, 2u);
  // All three belong to Trip, as Archive has no items.
  EXPECT_EQ(report->items, 3u);
  EXPECT_NE(target.board_titled("Archive"), nullptr);
  EXPECT_EQ(target.board_titled("In trash"), nullptr);
}

TEST_F(ArchiveExport, EmptyLibraryWritesManifestAndEmptyBoards) {
  TempLibrary empty;
  auto done = export_library_package(empty.lib, out.path() / "Empty");
  ASSERT_TRUE(done.ok()) << done.error().message();
  EXPECT_EQ(done->boards, 0u);
  EXPECT_EQ(files_in(done->destination / "boards"), 0u);
}

TEST_F(ArchiveExport, TrashedBoardExportedOutOfTheTrash) {
  // Naming the board by its id is enough here; its deletion time does not stop the export.
  auto dest = export_board_package(source.lib, trashed_board, out.path() / "T");
  ASSERT_TRUE(dest.ok());
  TempLibrary target;
  ASSERT_TRUE(import::import_path(target.lib, *dest).ok());
  EXPECT_NE(target.board_titled("In trash"), nullptr);
}

TEST_F(ArchiveExport, ExistingDestinationsAreNeverReplaced) {
  write_file(out.path() / "File.moodboard", "mine");
  fs::create_directories(out.path() / "Dir.tessarinelib");
  // The link points to nothing, so a check that follows links, as fs::exists does, would call the
  // place free. The export has to look at the link itself.
  fs::create_symlink(out.path() / "nowhere", out.path() / "Link.moodboard");
  const std::pair<fs::path, bool> cases[] = {
      {out.path() / "File.moodboard", true},
      {out.path() / "Dir.tessarinelib", false},
      {out.path() / "Link.moodboard", true},
  };
  for (const auto& [dest, board] : cases) {
    // The two exports return different result types; turning both errors into a Status lets one
    // loop check them.
    Status s = board ? Status(export_board_package(source.lib, trip, dest).error())
                     : Status(export_library_package(source.lib, dest).error());
    ASSERT_FALSE(s.ok()) << dest;
    EXPECT_EQ(s.error().message(), dest.string() + " already exists");
  }
  EXPECT_EQ(read_file(out.path() / "File.moodboard"), "mine");
  EXPECT_TRUE(fs::is_empty(out.path() / "Dir.tessarinelib"));
  // The refusal comes before anything is written, so no partial folder is left beside the file.
  EXPECT_FALSE(fs::exists(out.path() / "File.moodboard-partial"));
}

TEST_F(ArchiveExport, StalePartialIsRebuiltAndAFailedExportLeavesIt) {
  // Stands for the remains of an export that broke off. The new export must clear them, or
  // stale.txt would end up in the finished package.
  write_file(out.path() / "Trip.moodboard-partial" / "stale.txt", "old");
  auto dest = export_board_package(source.lib, trip, out.path() / "Trip.moodboard");
  ASSERT_TRUE(dest.ok());
  EXPECT_FALSE(fs::exists(*dest / "stale.txt"));

  auto missing = export_board_package(source.lib, Id::random(), out.path() / "Nope");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "board not found");
  EXPECT_FALSE(fs::exists(out.path() / "Nope.moodboard"));

  // An asset that cannot be copied (here a folder in its place) ends the export; the partial
  // folder keeps what was written.
  fs::path asset = *store::asset_path(source.lib, *source.lib.item(pic_item));
  // The file has to go first, as a folder cannot be created under a name that is taken.
  fs::remove(asset);
  fs::create_directories(asset / "inner");
  auto failed = export_board_package(source.lib, trip, out.path() / "Fail");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().chain().front(), "copying " + asset.string());
  EXPECT_FALSE(fs::exists(out.path() / "Fail.moodboard"));
  // This shows that board.json is written before the pictures are copied.
  EXPECT_TRUE(fs::is_regular_file(out.path() / "Fail.moodboard-partial" / "board.json"));
}

}  // namespace
