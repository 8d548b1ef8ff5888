/*
 * Checks that a loaded library catches up with changes made to its folder behind its back. A test
 * alters files on disk directly, reports their paths to a ChangedPaths and applies that to the
 * library, at one go or in short runs; the result tells whether something changed. The library's
 * stamps are the shared memory between the steps: they hold the file state last taken in, and a
 * file whose stamp differs counts as news. The tests near the end need no library and compare
 * stamp maps and sort paths directly.
 */
#include "tessarine/library/store/file_events.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "support/disk_library.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

// A write by another program: the file's time is moved on, so that its stamp differs from the
// recorded one even when the kernel's clock did not tick since the program's own write.
void outside_write(const fs::path& path, const std::string& bytes) {
  // The write has to come first, because it sets the file's time itself and would undo a shift
  // made earlier.
  fixture::write_file(path, bytes);
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

// Writes a whole record the way another program would: write_item_file is handed no Library, so
// the recorded stamp stays behind the file. A failing ASSERT_TRUE leaves only this helper, and the
// calling test goes on.
void outside_write(const fs::path& path, const Item& item) {
  // Folders that exist already are no error here, so the same helper serves a board that has no
  // item folder yet.
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(store::write_item_file(path, item));
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

// Uses the conversion of a path to its native string, which is a std::string only on POSIX
// systems.
std::vector<std::string> texts(const std::vector<fs::path>& paths) {
  return std::vector<std::string>(paths.begin(), paths.end());
}

// A new fixture object is built for each test, so changes to files, records or stamps do not carry
// over to the next one.
class FileEventsTest : public ::testing::Test {
 protected:
  DiskLibrary d;
  // Copies: the records in the library are replaced and dropped by the changes under test.
  std::optional<Board> a, b;
  // Two items share board A and one lies in board B, so a test can change one record and see that
  // its neighbour, or the other board, is left alone.
  Id a1, a2, b1;

  void SetUp() override {
    a = d.board("A");
    b = d.board("B");
    a1 = d.item(*a, ItemKind::Note, "first").id;
    a2 = d.item(*a, ItemKind::Note, "second").id;
    b1 = d.item(*b, ItemKind::Note, "third").id;
  }

  Library& lib() { return d.lib; }
  // Reads the root at the time of the call, so a test that changes lib().root gets paths under the
  // changed root from then on.
  fs::path item_file(const Id& board, const Id& item) {
    return store::item_path(lib().root, board, item);
  }

  // Handles the paths with a new ChangedPaths, so two calls share nothing but the library and its
  // stamps. Returns true when handling changed the library.
  bool apply(const std::vector<fs::path>& paths) {
    store::ChangedPaths changed;
    changed.add(texts(paths));
    bool result = changed.apply_all(lib());
    // An ASSERT cannot be used in a function that returns a value, hence EXPECT; the result is
    // handed back even if paths are still waiting.
    EXPECT_TRUE(changed.empty());
    return result;
  }
};

TEST_F(FileEventsTest, OwnWritesChangeNothing) {
  Item edited = *lib().item(a1);
  edited.title = "edited here";
  d.save(edited);
  // The held record gets the content the file already has, so memory and disk agree when the paths
  // are reported.
  lib().items.at(a1).mut() = edited;
  const fs::path file = item_file(a->id, a1);
  // The item is named twice and the board file, which was not edited, once: neither repetition nor
  // an unchanged file may count as a change.
  EXPECT_FALSE(apply({file, file, store::board_json_path(lib().root, a->id)}));
  EXPECT_EQ(lib().item(a1)->title, "edited here");
}

TEST_F(FileEventsTest, RewrittenItemIsReplacedOnceHoweverOftenReported) {
  Item outside = *lib().item(a1);
  outside.title = "from another machine";
  const fs::path file = item_file(a->id, a1);
  outside_write(file, outside);
  EXPECT_TRUE(apply({file, file, file}));
  EXPECT_EQ(lib().item(a1)->title, "from another machine");
  EXPECT_EQ(lib().item(a1)->board, a->id);
  // Taking in the record must also move its stamp on to the file's present one, or the library
  // would go on seeing the file as different.
  EXPECT_EQ(lib().stamps.at(store::item_rel_path(a->id, a1)), *store::file_stamp(file));
  // The same state reported again is now known.
  EXPECT_FALSE(apply({file}));
}

// A new time with the same bytes: the stamp differs, so the file has to be looked at, but the
// record found in it equals the held one and the result is false.
TEST_F(FileEventsTest, TouchedFileIsReadButChangesNothing) {
  const fs::path file = item_file(a->id, a1);
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  // Kept from before the handling so that same() can compare the entry itself, where a comparison
  // of titles would miss a needless replacement.
  const Cow<Item> before = lib().items.at(a1);
  EXPECT_FALSE(apply({file}));
  EXPECT_TRUE(lib().items.at(a1).same(before));
  // Even without a change the new stamp is recorded, so the next rescan has no reason to name this
  // file again.
  EXPECT_EQ(lib().stamps.at(store::item_rel_path(a->id, a1)), *store::file_stamp(file));
}

// A reported path with no file behind it means the record is gone. The stamp must go with it, and
// the other item of the same board has to stay.
TEST_F(FileEventsTest, DeletedItemDisappearsWithItsStamp) {
  const fs::path file = item_file(a->id, a1);
  fs::remove(file);
  EXPECT_TRUE(apply({file}));
  EXPECT_EQ(lib().item(a1), nullptr);
  EXPECT_FALSE(lib().stamps.contains(store::item_rel_path(a->id, a1)));
  EXPECT_NE(lib().item(a2), nullptr);
}

TEST_F(FileEventsTest, ItemMovedBetweenBoardsEndsInTheNewBoardInEitherOrder) {
  for (bool old_first : {true, false}) {
    SCOPED_TRACE(old_first ? "old path first" : "new path first");
    // A move can be taken in only once, so each order gets a library of its own.
    DiskLibrary fresh;
    Board& from = fresh.board("from");
    Board& to = fresh.board("to");
    Item item = fresh.item(from, ItemKind::Note, "moving");
    const fs::path old_file = store::item_path(fresh.lib.root, from.id, item.id);
    const fs::path new_file = store::item_path(fresh.lib.root, to.id, item.id);
    // A move changes both the folder and the board field inside the record, so the field is set
    // before the file is written to its new place.
    item.board = to.id;
    outside_write(new_file, item);
    fs::remove(old_file);
    std::vector<fs::path> order =
        old_first ? std::vector{old_file, new_file} : std::vector{new_file, old_file};
    // Each path is handled by its own ChangedPaths, which fixes the order. With the old path
    // first, the item is dropped and then read again from the new file. With the new path first,
    // the item already belongs to `to` when the missing old file is handled, and that must not
    // drop it.
    for (const fs::path& p : order) {
      store::ChangedPaths one;
      one.add({p.string()});
      one.apply_all(fresh.lib);
    }
    ASSERT_NE(fresh.lib.item(item.id), nullptr);
    EXPECT_EQ(fresh.lib.item(item.id)->board, to.id);
  }
}

// The file is named by the item's id plus " 2", while the record inside still carries the id of
// a1. It is taken in as a separate item with a new id, and "edited elsewhere" becomes "edited
// elsewhere (conflict)", so a1 is not overwritten.
TEST_F(FileEventsTest, ConflictCopyBecomesANewItem) {
  Item copy = *lib().item(a1);
  copy.title = "edited elsewhere";
  const fs::path conflict = store::items_dir(lib().root, a->id) / (a1.str() + " 2.json");
  outside_write(conflict, copy);
  const size_t before = lib().items.size();
  EXPECT_TRUE(apply({conflict}));
  EXPECT_EQ(lib().items.size(), before + 1);
  // The copy must not stay under its old name, or a later report could take it in a second time.
  EXPECT_FALSE(fs::exists(conflict));
  bool found = false;
  // The new id is not known beforehand, so the item is looked up by its title.
  for (const auto& [id, item] : lib().items) {
    if (item->title == "edited elsewhere (conflict)") {
      found = true;
      EXPECT_NE(id, a1);
      EXPECT_EQ(item->board, a->id);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(FileEventsTest, PathsThatNameNoRecordAreIgnored) {
  const fs::path root = lib().root;
  const fs::path items = store::items_dir(root, a->id);
  struct Case {
    const char* name;
    fs::path path;
    // Run just before its own case is applied, so a file does not exist while earlier cases are
    // handled; it does stay for the later ones.
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"manifest", store::manifest_path(root),
       [&] { outside_write(store::manifest_path(root), "{}"); }},
      {"other file in a board folder", store::board_dir(root, a->id) / "notes.txt",
       [&] { outside_write(store::board_dir(root, a->id) / "notes.txt", "x"); }},
      {"hidden temporary file", items / ".tmp-1234",
       [&] { outside_write(items / ".tmp-1234", "garbage"); }},
      {"outside the root", root.parent_path() / "elsewhere.json",
       [&] { outside_write(root.parent_path() / "elsewhere.json", "{}"); }},
      {"folder not named by an id", root / "boards" / "not-a-board" / "board.json",
       [&] { outside_write(root / "boards" / "not-a-board" / "board.json", "{}"); }},
      {"non-json file in items", items / "readme.txt",
       [&] { outside_write(items / "readme.txt", "x"); }},
      {"deep below items", items / "sub" / (a1.str() + ".json"),
       [&] { outside_write(items / "sub" / (a1.str() + ".json"), "{}"); }},
      {"the root itself", root, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    const size_t items_before = lib().items.size();
    EXPECT_FALSE(apply({c.path}));
    EXPECT_EQ(lib().items.size(), items_before);
    // The two boards are those made in SetUp; a folder with a name that is no id must not add a
    // third.
    EXPECT_EQ(lib().boards.size(), 2u);
  }
  // Ignored also means left in place, unlike a conflict copy, whose file is removed once it is
  // taken in.
  EXPECT_TRUE(fs::exists(items / "readme.txt"));
}

// A file caught halfway through a write must not cost the user the record in memory: the held item
// stays until the file can be read again.
TEST_F(FileEventsTest, UnreadableItemKeepsTheHeldOneUntilItReadsAgain) {
  const fs::path file = item_file(a->id, a1);
  outside_write(file, "{ half a record");
  EXPECT_FALSE(apply({file}));
  EXPECT_EQ(lib().item(a1)->title, "first");
  // The stamp of the broken file is not recorded. The file therefore still counts as different,
  // and a later report or rescan will try it again.
  EXPECT_NE(lib().stamps.at(store::item_rel_path(a->id, a1)), *store::file_stamp(file));

  Item fixed = *lib().item(a1);
  fixed.title = "repaired";
  outside_write(file, fixed);
  EXPECT_TRUE(apply({file}));
  EXPECT_EQ(lib().item(a1)->title, "repaired");
}

// An asset has no record of its own, so the return value is the only sign of the change that is
// checked here.
TEST_F(FileEventsTest, AssetChangesCountAsAChange) {
  const fs::path asset = store::board_dir(lib().root, a->id) / "assets" / "picture.png";
  outside_write(asset, "png");
  EXPECT_TRUE(apply({asset}));
}

TEST_F(FileEventsTest, BoardFolderDeletedTakesItsItems) {
  const fs::path folder = store::board_dir(lib().root, a->id);
  fs::remove_all(folder);
  // The folder is reported together with a file that was inside it. Handling one removes the item,
  // and the other must cope with finding it gone already.
  EXPECT_TRUE(apply({folder, item_file(a->id, a1)}));
  EXPECT_EQ(lib().board(a->id), nullptr);
  EXPECT_EQ(lib().item(a1), nullptr);
  EXPECT_EQ(lib().item(a2), nullptr);
  EXPECT_NE(lib().item(b1), nullptr);
  // Stamp keys are relative paths that contain the board's id, so one search covers the board file
  // and its items.
  for (const auto& [rel, stamp] : lib().stamps)
    EXPECT_EQ(rel.find(a->id.str()), std::string::npos) << rel;
}

// A missing board.json alone does not remove a board; its folder has to be gone too, as in the
// test above. This keeps the items when the board file is only briefly absent.
TEST_F(FileEventsTest, BoardFileDeletedWhileItsFolderStaysKeepsTheBoard) {
  const fs::path file = store::board_json_path(lib().root, a->id);
  fs::remove(file);
  EXPECT_FALSE(apply({file}));
  EXPECT_NE(lib().board(a->id), nullptr);
}

TEST_F(FileEventsTest, BoardFileRewrittenReplacesTheBoard) {
  Board outside = *lib().board(a->id);
  outside.title = "renamed elsewhere";
  const fs::path file = store::board_json_path(lib().root, a->id);
  ASSERT_TRUE(store::write_board_file(file, outside));
  // The stamp was not recorded by write_board_file, which knows no library, but the time is still
  // moved on in case the clock did not tick.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  EXPECT_TRUE(apply({file}));
  EXPECT_EQ(lib().board(a->id)->title, "renamed elsewhere");
  // Replacing the board record must leave its items attached.
  EXPECT_EQ(lib().item(a1)->board, a->id);
}

TEST_F(FileEventsTest, BoardFolderCopiedInAppearsWithItsItems) {
  // Made in another library, then copied into this one as a whole.
  DiskLibrary other;
  Board& board = other.board("copied in");
  const Id i1 = other.item(board, ItemKind::Note, "one").id;
  const Id i2 = other.item(board, ItemKind::Bookmark, "two").id;
  const fs::path target = store::board_dir(lib().root, board.id);
  // Without the recursive option, files in subfolders would be left behind.
  fs::copy(store::board_dir(other.lib.root, board.id), target, fs::copy_options::recursive);

  // Only the folder is reported, so handling it has to look inside and find the board file and the
  // items by itself.
  EXPECT_TRUE(apply({target}));
  ASSERT_NE(lib().board(board.id), nullptr);
  EXPECT_EQ(lib().board(board.id)->title, "copied in");
  ASSERT_NE(lib().item(i1), nullptr);
  ASSERT_NE(lib().item(i2), nullptr);
  EXPECT_EQ(lib().item(i2)->board, board.id);
  // The stamps are recorded along with the records; otherwise a rescan would take the files for
  // new ones.
  EXPECT_TRUE(lib().stamps.contains(store::item_rel_path(board.id, i1)));
}

TEST_F(FileEventsTest, RootWithTrailingSeparatorStillMatches) {
  lib().root = fs::path(lib().root.string() + "/");
  Item outside = *lib().item(b1);
  outside.title = "changed";
  // Cuts off the separator just added, so the root ends in "/" while the reported path is built
  // from the plain form, as a watcher may give it.
  const fs::path file = store::item_path(
      fs::path(lib().root.string().substr(0, lib().root.string().size() - 1)), b->id, b1);
  outside_write(file, outside);
  EXPECT_TRUE(apply({file}));
  EXPECT_EQ(lib().item(b1)->title, "changed");
}

TEST_F(FileEventsTest, HandlingInShortRunsMissesNothing) {
  // Many more items than one run may handle; every file reported several times, out of order.
  std::vector<Id> ids;
  for (int i = 0; i < 60; ++i) ids.push_back(d.item(*b, ItemKind::Note, "n").id);
  store::ChangedPaths changed;
  std::vector<fs::path> reported;
  for (const Id& id : ids) {
    Item outside = *lib().item(id);
    outside.title = "outside " + id.str();
    const fs::path file = item_file(b->id, id);
    outside_write(file, outside);
    // Each file goes in once at the front and once at the back: 120 reports, of which the first 60
    // run in reverse order. The size check below expects 60, one per file.
    reported.insert(reported.begin(), file);
    reported.push_back(file);
  }
  changed.add(texts(reported));
  EXPECT_EQ(changed.size(), ids.size());
  // Guards the loop from both sides: at least 9 runs show that the budget is respected, since 8
  // runs of 7 cover only 56 of the 60 files, and the limit of 100 stops a run that makes no
  // progress from looping for ever.
  int runs = 0;
  while (!changed.empty()) {
    int budget = 7;
    // The callback says yes seven times, while budget goes from 7 down to 1, and then no. The
    // budget is set anew for each run, and paths not reached stay in `changed` for the next one.
    changed.apply(lib(), [&] { return budget-- > 0; });
    // Reports arriving between runs join the waiting ones without duplicates.
    if (runs++ == 1) changed.add(texts({item_file(b->id, ids[0]), item_file(b->id, ids.back())}));
    ASSERT_LT(runs, 100);
  }
  EXPECT_GE(runs, 9);
  for (const Id& id : ids) EXPECT_EQ(lib().item(id)->title, "outside " + id.str());
}

TEST_F(FileEventsTest, RescanByStampsFindsWhatTheWatcherLost) {
  // Nothing happened: a rescan reads nothing new.
  {
    // Has a scope of its own, since a second collection called `all` is filled after the changes
    // below.
    store::ChangedPaths all;
    all.add(store::rescan_paths(lib()));
    EXPECT_FALSE(all.apply_all(lib()));
  }
  Item rewritten = *lib().item(a1);
  rewritten.title = "rewritten";
  outside_write(item_file(a->id, a1), rewritten);
  fs::remove(item_file(a->id, a2));
  // Made with Item::create rather than by the fixture, so the library has neither the record nor a
  // stamp for it.
  Item added = Item::create(b->id, ItemKind::Note);
  added.title = "added";
  outside_write(item_file(b->id, added.id), added);
  DiskLibrary other;
  Board& board = other.board("new board");
  const Id i1 = other.item(board, ItemKind::Note, "inside").id;
  fs::copy(store::board_dir(other.lib.root, board.id), store::board_dir(lib().root, board.id),
           fs::copy_options::recursive);

  // The paths come from rescan_paths alone, with no report from outside. They must cover four
  // kinds of loss: a rewritten file, a deleted one, an added one and a whole new board folder.
  store::ChangedPaths all;
  all.add(store::rescan_paths(lib()));
  EXPECT_TRUE(all.apply_all(lib()));
  EXPECT_EQ(lib().item(a1)->title, "rewritten");
  EXPECT_EQ(lib().item(a2), nullptr);
  ASSERT_NE(lib().item(added.id), nullptr);
  EXPECT_EQ(lib().item(added.id)->title, "added");
  EXPECT_NE(lib().board(board.id), nullptr);
  EXPECT_NE(lib().item(i1), nullptr);
}

TEST(StampDifferences, NamesChangedAddedAndRemovedFiles) {
  // Serves only as a prefix for the relative keys; nothing is read from it.
  const fs::path root = "/lib";
  const StampMap before = {
      {"boards/x/board.json", {1, 1}}, {"same", {2, 2}}, {"changed", {3, 3}}, {"gone", {4, 4}}};
  // "changed" goes from {3, 3} to {3, 9}: one differing number is enough. "gone" is only in the
  // first map and "new" only in the second, and both count as differences.
  const StampMap after = {
      {"boards/x/board.json", {1, 1}}, {"same", {2, 2}}, {"changed", {3, 9}}, {"new", {5, 5}}};
  std::vector<std::string> diff = store::stamp_differences(root, before, after);
  // Sorted before the comparison, so the test does not depend on the order in which differences
  // are found.
  store::sort_unique_paths(diff);
  EXPECT_EQ(diff, (std::vector<std::string>{"/lib/changed", "/lib/gone", "/lib/new"}));

  // The same changes made to a copy, which shares the parts they do not touch.
  StampMap copied = before;
  copied["changed"] = {3, 9};
  copied.erase("gone");
  copied.insert_or_assign("new", {5, 5});
  diff = store::stamp_differences(root, before, copied);
  store::sort_unique_paths(diff);
  EXPECT_EQ(diff, (std::vector<std::string>{"/lib/changed", "/lib/gone", "/lib/new"}));
  EXPECT_TRUE(store::stamp_differences(root, before, StampMap(before)).empty());
}

}  // namespace

namespace {

// In plain byte order "!", "-" and "." come before "/", which would put "/l/a-b" ahead of
// "/l/a/b". By components "a" is shorter than "a-b" and sorts first, so the result is /l/a,
// /l/a/b, /l/a/b/c, /l/a!, /l/a-b, /l/a.json, with the repeated /l/a/b merged.
TEST(SortUniquePaths, TextsSortComponentByComponentLikePaths) {
  const std::vector<std::string> given = {"/l/a-b", "/l/a/b",   "/l/a.json", "/l/a/b",
                                          "/l/a",   "/l/a/b/c", "/l/a!"};
  std::vector<std::string> texts = given;
  store::sort_unique_paths(texts);
  std::vector<fs::path> paths(given.begin(), given.end());
  // The overload for paths acts as the reference, so the two must agree on both order and
  // duplicates.
  store::sort_unique_paths(paths);
  ASSERT_EQ(texts.size(), paths.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], paths[i].native()) << i;
}

}  // namespace
