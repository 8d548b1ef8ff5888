/*
 * Exercises undo and redo against a library that exists both in memory and as files. A test
 * captures the contents, makes a change and compares, which yields an entry of before and after
 * records; apply_change then plays that entry in either direction. The tests check the records in
 * memory and, where it matters, the item files, asset files and stamps. Items are merged field by
 * field with their present state, while boards are put back whole. Further tests cover failed
 * writes and records that have since gone.
 */
#include "tessarine/library/undo/undo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/disk_library.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

// A fixed time that is easy to recognise: a record created during a step gets it as deletedAt in
// its before-image, and the tests look for exactly this value.
constexpr TimeMs kRecordedAt = 1800000000000;

// An edit the way the store's operations make one: a copy changed, written, put in place.
void edit_item(DiskLibrary& d, const Id& id, const std::function<void(Item&)>& change) {
  // The change goes to a copy because a before-image may share the current record through its
  // handle. Replacing the handle at the end leaves that shared record as it was, and gives the
  // comparison a different handle to notice.
  Item copy = *d.lib.items.at(id);
  change(copy);
  d.save(copy);
  d.lib.items.at(id) = Cow<Item>(std::move(copy));
}

void edit_board(DiskLibrary& d, const Id& id, const std::function<void(Board&)>& change) {
  // Follows the same order as edit_item: copy, change, save, then swap the handle.
  Board copy = *d.lib.boards.at(id);
  change(copy);
  d.save(copy);
  d.lib.boards.at(id) = Cow<Board>(std::move(copy));
}

// One recorded step: before-image, the change, the comparison.
undo::UndoEntry step(DiskLibrary& d, const std::function<void()>& change) {
  // Must be taken before the change runs, because the comparison sees only differences between
  // this capture and the library's state afterwards.
  undo::LibraryContents before = undo::capture_contents(d.lib);
  change();
  undo::ContentChanges changes = undo::compare_contents(before, d.lib, kRecordedAt);
  return undo::UndoEntry{std::nullopt, std::move(changes.items), std::move(changes.boards), "Step"};
}

// The reference points into the record the handle holds now. Edits and undo replace that handle,
// so call this again afterwards, or copy the item if its earlier state is needed.
const Item& item(DiskLibrary& d, const Id& id) { return *d.lib.items.at(id); }

// The item as its file on disk has it.
Item on_disk(DiskLibrary& d, const Item& i) {
  // The path is built from the board the given item names, so after a move this reads from the
  // item's new folder.
  auto parsed = format::parse_item(fixture::read_file(store::item_path(d.lib.root, i.board, i.id)));
  // ASSERT_TRUE cannot be used in a function that returns a value. The check therefore records the
  // failure and an empty Item is returned instead of dereferencing a missing result.
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : Item{};
}

// The content is arbitrary text, since the tests look only at whether the file exists and in which
// folder.
void put_asset_file(DiskLibrary& d, const Id& board, const std::string& name) {
  fixture::write_file(store::assets_dir(d.lib.root, board) / name, "picture bytes");
}

}  // namespace

TEST(UndoImages, BeforeImageSharesEveryRecordAndComparisonFindsOnlyChanges) {
  DiskLibrary d;
  const Id b = d.board("b").id;
  std::vector<Id> ids;
  for (int n = 0; n < 50; ++n) ids.push_back(d.item(b).id);
  // NaN makes this item differ from itself by value. It is not touched again after the capture, so
  // its absence from the changes shows that an unchanged handle is enough to skip a record.
  edit_item(d, ids[3], [](Item& i) { i.order = std::nan(""); });  // never equal to itself

  undo::LibraryContents before = undo::capture_contents(d.lib);
  // The capture copies handles, not records, which keeps it cheap for a large library.
  for (const auto& [id, handle] : d.lib.items) EXPECT_TRUE(before.items.at(id).same(handle));
  for (const auto& [id, handle] : d.lib.boards) EXPECT_TRUE(before.boards.at(id).same(handle));

  edit_item(d, ids[7], [](Item& i) { i.title = "changed"; });
  // Here the handle is new but the value is the same. The item must not be reported, so a
  // differing handle alone does not count as a change.
  edit_item(d, ids[8], [](Item& i) { i.title = i.title; });  // rewritten, equal
  Item& created = d.item(b);
  undo::ContentChanges changes = undo::compare_contents(before, d.lib, kRecordedAt);
  // The two are the retitled item and the created one. The rewritten item and the NaN item are
  // left out.
  ASSERT_EQ(changes.items.size(), 2u);
  EXPECT_TRUE(changes.boards.empty());
  for (const undo::ItemChange& c : changes.items) {
    if (c.after.id == created.id) {
      // A created record has no earlier state, so its before-image is the record itself in the
      // trash. Undoing a creation thus needs no deletion.
      EXPECT_EQ(c.before.deletedAt, kRecordedAt);
      EXPECT_FALSE(c.before.trashedWithBoard);
      EXPECT_FALSE(c.after.deletedAt);
    } else {
      EXPECT_EQ(c.after.id, ids[7]);
      EXPECT_EQ(c.before.title, "");
      EXPECT_EQ(c.after.title, "changed");
    }
  }
  // The before-image does not see edits made after it was taken.
  EXPECT_EQ(before.items.at(ids[7])->title, "");
}

TEST(UndoImages, CreatedAndRemovedRecords) {
  DiskLibrary d;
  const Id kept = d.board("kept").id;
  Id gone = d.item(kept).id;
  undo::LibraryContents before = undo::capture_contents(d.lib);
  // Erased straight from the map, so the record exists only in the before-image; the comparison
  // produces no pair for it.
  d.lib.items.erase(gone);  // purged: not recorded
  const Id made = d.board("made").id;
  undo::ContentChanges changes = undo::compare_contents(before, d.lib, kRecordedAt);
  EXPECT_TRUE(changes.items.empty());
  ASSERT_EQ(changes.boards.size(), 1u);
  // The before side carries the new board's own id, as it does for created items.
  EXPECT_EQ(changes.boards[0].before.id, made);
  EXPECT_EQ(changes.boards[0].before.deletedAt, kRecordedAt);
  EXPECT_FALSE(changes.boards[0].after.deletedAt);
}

TEST(UndoImages, UndoKeepsWhatBackgroundWorkFoundSince) {
  DiskLibrary d;
  const Id b = d.board("b").id;
  Id id = d.item(b, ItemKind::Image, "old").id;
  edit_item(d, id,
            [](Item& i) { i.asset = Asset{"p-000001.png", "image/png", 0, 0, 10, {}, 0, false}; });
  put_asset_file(d, b, "p-000001.png");

  // The asset was attached before the step, so both sides of the entry hold it and only the title
  // differs between them.
  undo::UndoEntry entry = step(d, [&] { edit_item(d, id, [](Item& i) { i.title = "new"; }); });
  // Background results and a later edit arrive between the step and its undo.
  edit_item(d, id, [](Item& i) {
    i.asset->colors = {"FF0000"};
    i.asset->width = 640;
    i.text = "typed later";
  });

  // Only the title goes back. The colours, width and text that arrived after the step are the same
  // on both sides of the entry, so their present values stay.
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  EXPECT_EQ(item(d, id).title, "old");
  EXPECT_EQ(item(d, id).asset->colors.texts(), std::vector<std::string>{"FF0000"});
  EXPECT_EQ(item(d, id).asset->width, 640u);
  EXPECT_EQ(item(d, id).text, "typed later");
  EXPECT_TRUE(on_disk(d, item(d, id)).title == "old");
  // Rewriting the item must leave a stamp under its relative path.
  EXPECT_EQ(d.lib.stamps.count(store::item_rel_path(b, id)), 1u);

  // Background work again, then redo: every field as before the undo, the new one kept.
  edit_item(d, id, [](Item& i) { i.asset->pages = 3; });
  // A copy, because the redo replaces the record that item() refers to.
  Item before_redo = item(d, id);
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Redo));
  EXPECT_EQ(item(d, id).title, "new");
  EXPECT_EQ(item(d, id).text, "typed later");
  EXPECT_EQ(item(d, id).asset->pages, 3u);
  EXPECT_EQ(item(d, id).asset->colors, before_redo.asset->colors);

  // The same entry is applied a third time, so going back and forth must not wear it out or bring
  // back stale values such as the earlier page count.
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  EXPECT_EQ(item(d, id).title, "old");
  EXPECT_EQ(item(d, id).asset->pages, 3u);
}

TEST(UndoImages, FieldsTheStepDidNotChangeKeepTheirPresentValues) {
  DiskLibrary d;
  const Id b = d.board("b").id;
  Id tag = Id::random();
  Id id = d.item(b).id;
  // The step turns an empty tag list into one tag, and no other field differs between the two
  // sides.
  undo::UndoEntry entry = step(d, [&] { edit_item(d, id, [&](Item& i) { i.tagIds = {tag}; }); });
  // These fields are edited after the step, so undoing it has to clear the tag and leave them
  // alone.
  edit_item(d, id, [](Item& i) {
    i.text = "later";
    i.order = -7;
    i.canvas = CanvasRect{1, 2, 3, 4, 5};
  });
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  EXPECT_TRUE(item(d, id).tagIds.empty());
  EXPECT_EQ(item(d, id).text, "later");
  EXPECT_EQ(item(d, id).order, -7);
  EXPECT_EQ(item(d, id).canvas, (CanvasRect{1, 2, 3, 4, 5}));
}

TEST(UndoImages, UndoingACreationPutsItIntoTheTrash) {
  DiskLibrary d;
  const Id b = d.board("b").id;
  Id id;
  // The item is created inside the step, so the capture does not contain it and the entry's before
  // side is the trashed form.
  undo::UndoEntry entry = step(d, [&] { id = d.item(b, ItemKind::Note, "fresh").id; });
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  EXPECT_EQ(item(d, id).deletedAt, kRecordedAt);
  // The file stays on disk with deletedAt set, which is what lets the redo bring the item back by
  // clearing that field.
  EXPECT_EQ(on_disk(d, item(d, id)).deletedAt, kRecordedAt);
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Redo));
  EXPECT_FALSE(item(d, id).deletedAt);
  EXPECT_FALSE(on_disk(d, item(d, id)).deletedAt);
}

TEST(UndoImages, AssetsAreNeverLostByUndoOrRedo) {
  DiskLibrary d;
  const Id b = d.board("b").id;
  Id first = d.item(b, ItemKind::Image).id;
  // The item has no asset before this step. Restoring that literally would drop the only reference
  // to the picture, so undo makes an exception and keeps the asset.
  undo::UndoEntry gave = step(d, [&] {
    put_asset_file(d, b, "a-000001.png");
    edit_item(d, first,
              [](Item& i) { i.asset = Asset{"a-000001.png", "image/png", 1, 1, 5, {}, 0, false}; });
  });
  EXPECT_TRUE(undo::apply_change(d.lib, gave, undo::UndoDirection::Undo));
  ASSERT_TRUE(item(d, first).asset);  // the item keeps its picture
  EXPECT_EQ(item(d, first).asset->file, "a-000001.png");

  Id replaced = d.item(b, ItemKind::Image).id;
  const Asset old_asset{"r-000001.png", "image/png", 1, 1, 5, {"00FF00"}, 0, false};
  // Set before the step, so that both sides of the entry have an asset and undo may swap one for
  // the other. No file is written for either name, so the swap has to succeed on the records
  // alone.
  edit_item(d, replaced, [&](Item& i) { i.asset = old_asset; });
  undo::UndoEntry swap = step(d, [&] {
    edit_item(d, replaced,
              [](Item& i) { i.asset = Asset{"r-000002.png", "image/png", 2, 2, 6, {}, 0, false}; });
  });
  EXPECT_TRUE(undo::apply_change(d.lib, swap, undo::UndoDirection::Undo));
  // The old asset returns complete, including the colour it had.
  EXPECT_EQ(item(d, replaced).asset, old_asset);
  EXPECT_TRUE(undo::apply_change(d.lib, swap, undo::UndoDirection::Redo));
  EXPECT_EQ(item(d, replaced).asset->file, "r-000002.png");
}

TEST(UndoImages, AMoveBetweenBoardsIsUndoneWithItsPicture) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id b = d.board("B").id;
  Id id = d.item(a, ItemKind::Image, "pic").id;
  edit_item(d, id,
            [](Item& i) { i.asset = Asset{"m-000001.jpg", "image/jpeg", 1, 1, 5, {}, 0, false}; });
  put_asset_file(d, a, "m-000001.jpg");

  // The move as the board views make it: asset file and item file into B, A's file removed.
  undo::UndoEntry entry = step(d, [&] {
    // The rename fails if the target folder does not exist.
    fs::create_directories(store::assets_dir(d.lib.root, b));
    fs::rename(store::assets_dir(d.lib.root, a) / "m-000001.jpg",
               store::assets_dir(d.lib.root, b) / "m-000001.jpg");
    // Copied before the board changes, so that the shared before-image keeps board A.
    Item moved = item(d, id);
    fs::remove(store::item_path(d.lib.root, a, id));
    // The stamp key contains the board, so the entry for the old location has to go along with the
    // file.
    d.lib.stamps.erase(store::item_rel_path(a, id));
    moved.board = b;
    d.save(moved);
    d.lib.items.at(id) = Cow<Item>(moved);
  });

  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  // Undoing a move has four parts that must agree: the board in the record, the item file, the
  // asset file and the stamp. If one stayed behind, the library would refer to a file in the wrong
  // folder or keep a stamp for a file that is gone.
  EXPECT_EQ(item(d, id).board, a);
  EXPECT_TRUE(fs::exists(store::item_path(d.lib.root, a, id)));
  EXPECT_FALSE(fs::exists(store::item_path(d.lib.root, b, id)));
  EXPECT_TRUE(fs::exists(store::assets_dir(d.lib.root, a) / "m-000001.jpg"));
  EXPECT_FALSE(fs::exists(store::assets_dir(d.lib.root, b) / "m-000001.jpg"));
  EXPECT_TRUE(d.lib.stamps.count(store::item_rel_path(a, id)));
  EXPECT_FALSE(d.lib.stamps.count(store::item_rel_path(b, id)));

  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Redo));
  EXPECT_EQ(item(d, id).board, b);
  EXPECT_TRUE(fs::exists(store::item_path(d.lib.root, b, id)));
  EXPECT_FALSE(fs::exists(store::item_path(d.lib.root, a, id)));
  EXPECT_TRUE(fs::exists(store::assets_dir(d.lib.root, b) / "m-000001.jpg"));
}

TEST(UndoImages, AFailedWriteOfAMovedItemLosesNothing) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id b = d.board("B").id;
  Id id = d.item(a, ItemKind::Image).id;
  edit_item(d, id,
            [](Item& i) { i.asset = Asset{"f-000001.jpg", "image/jpeg", 1, 1, 5, {}, 0, false}; });
  put_asset_file(d, a, "f-000001.jpg");
  undo::UndoEntry entry = step(d, [&] { edit_item(d, id, [&](Item& i) { i.title = "moved"; }); });
  // Redo target pretends the step moved the item to B, whose items folder cannot be made.
  entry.items[0].after.board = b;
  fs::remove_all(fs::path(store::items_dir(d.lib.root, b)));
  // An ordinary file where the folder should be makes the write fail even for root, whom read-only
  // permissions would not stop.
  fixture::write_file(store::items_dir(d.lib.root, b), "not a folder");

  Item before = item(d, id);
  EXPECT_FALSE(undo::apply_change(d.lib, entry, undo::UndoDirection::Redo))
      << "the failed write is reported";
  // The old item file, its stamp and the picture in A must survive along with the record. The move
  // may give up its old location only once the new file has been written.
  EXPECT_TRUE(item(d, id) == before);
  EXPECT_TRUE(fs::exists(store::item_path(d.lib.root, a, id)));
  EXPECT_TRUE(d.lib.stamps.count(store::item_rel_path(a, id)));
  EXPECT_TRUE(fs::exists(store::assets_dir(d.lib.root, a) / "f-000001.jpg"));
}

TEST(UndoImages, AFailedWriteIsReportedAndTheOtherPairsStillApply) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id b = d.board("B").id;
  Id on_a = d.item(a).id;
  Id on_b = d.item(b).id;
  // The entry mixes pairs that will fail, board B and its item, with one that will succeed, the
  // item on A.
  undo::UndoEntry entry = step(d, [&] {
    edit_item(d, on_b, [](Item& i) { i.title = "b"; });
    edit_item(d, on_a, [](Item& i) { i.title = "a"; });
    edit_board(d, b, [](Board& x) { x.title = "B2"; });
  });
  // B's folder can no longer be written: its board file and its item's file fail.
  fs::remove_all(store::board_dir(d.lib.root, b));
  fixture::write_file(store::board_dir(d.lib.root, b), "not a folder");

  Status undone = undo::apply_change(d.lib, entry, undo::UndoDirection::Undo);
  ASSERT_FALSE(undone);
  // The message has to name the folder concerned, so that the user can tell what could not be
  // written.
  EXPECT_NE(undone.error().message().find(store::board_dir(d.lib.root, b).string()),
            std::string::npos)
      << undone.error().message();
  EXPECT_EQ(item(d, on_a).title, "") << "the pair that could be written is applied";
  EXPECT_EQ(on_disk(d, item(d, on_a)).title, "");
  // Memory does not run ahead of the disk: when the write fails, the record keeps the title it had
  // after the step.
  EXPECT_EQ(item(d, on_b).title, "b") << "the one that could not stays as it is";
  EXPECT_EQ(d.lib.boards.at(b)->title, "B2");
}

TEST(UndoImages, PurgedRecordsAndMissingBoardsSkipOnlyTheirPair) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  const Id b = d.board("B").id;
  Id purged = d.item(a).id;
  Id kept = d.item(a).id;
  Id orphaned = d.item(b).id;
  undo::UndoEntry entry = step(d, [&] {
    edit_item(d, purged, [](Item& i) { i.title = "x"; });
    edit_item(d, kept, [](Item& i) { i.title = "y"; });
    edit_item(d, orphaned, [&](Item& i) { i.title = "z"; });
    edit_board(d, a, [](Board& x) { x.title = "A2"; });
    edit_board(d, b, [](Board& x) { x.favorite = true; });
  });
  // Copied while the item still exists, to compare with the entry after the undo.
  Item purged_after = item(d, purged);
  d.lib.items.erase(purged);
  // The item on B stays in the map, which leaves it pointing at a board that is no longer there.
  d.lib.boards.erase(b);  // purged with its folder
  fs::remove_all(store::board_dir(d.lib.root, b));

  // Skipped pairs do not count as failures, unlike a write that goes wrong, so the call still
  // reports success.
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  EXPECT_EQ(item(d, kept).title, "");
  EXPECT_EQ(d.lib.boards.at(a)->title, "A");
  EXPECT_FALSE(d.lib.items.count(purged));
  EXPECT_EQ(item(d, orphaned).title, "z");  // its board is gone
  EXPECT_FALSE(d.lib.boards.count(b));
  for (const undo::ItemChange& c : entry.items) {
    if (c.after.id == purged) {
      EXPECT_TRUE(c.after == purged_after);  // left as recorded
    }
  }
}

TEST(UndoImages, BoardsAreRestoredWhole) {
  DiskLibrary d;
  const Id a = d.board("A").id;
  undo::UndoEntry entry = step(d, [&] {
    edit_board(d, a, [](Board& x) {
      x.title = "Renamed";
      x.emoji = "🎨";
      x.layout = BoardLayout::Canvas;
    });
  });
  // Made after the step and therefore in neither side of the entry. An item would keep such an
  // edit; a board loses it, because the before-image replaces the whole record.
  edit_board(d, a, [](Board& x) { x.favorite = true; });
  EXPECT_TRUE(undo::apply_change(d.lib, entry, undo::UndoDirection::Undo));
  const Board& now = *d.lib.boards.at(a);
  EXPECT_EQ(now.title, "A");
  EXPECT_FALSE(now.emoji);
  EXPECT_FALSE(now.favorite);  // not merged
  EXPECT_EQ(now.layout, BoardLayout::Grid);
  // The file must match the restored record in full, not just in the fields checked above.
  auto disk = format::parse_board(fixture::read_file(store::board_json_path(d.lib.root, a)));
  ASSERT_TRUE(disk);
  EXPECT_TRUE(*disk == now);
}
