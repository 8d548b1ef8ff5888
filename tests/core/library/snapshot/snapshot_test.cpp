/*
 * Checks the snapshot file from writing to use. build_snapshot gathers the stamped records of a
 * Library, snapshot_json or put_snapshot_json turns them into compact JSON, parse_snapshot reads
 * that back, and library_from_snapshot makes a Library again if root and manifest fit.
 * write_snapshot and load_snapshot run the same path through a cache folder. A misplaced record is
 * dropped alone, while text that breaks the format makes the whole file unusable.
 */
#include "tessarine/library/snapshot/snapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/disk_library.hpp"
#include "tessarine/library/format/record_json.hpp"

using namespace tessarine;
using fixture::DiskLibrary;
namespace fs = std::filesystem;

namespace {

// Same records under the same keys, same stamps, same manifest.
void expect_same_library(const Library& got, const Library& want) {
  // With equal sizes, finding each wanted id is enough to show that no extra record came in. The
  // ASSERT on count keeps at() from throwing, and ends this helper, not the calling test.
  EXPECT_EQ(got.boards.size(), want.boards.size());
  for (const auto& [id, board] : want.boards) {
    ASSERT_TRUE(got.boards.count(id)) << id.str();
    EXPECT_TRUE(*got.boards.at(id) == *board) << id.str();
  }
  EXPECT_EQ(got.items.size(), want.items.size());
  for (const auto& [id, item] : want.items) {
    ASSERT_TRUE(got.items.count(id)) << id.str();
    EXPECT_TRUE(*got.items.at(id) == *item) << id.str();
  }
  EXPECT_EQ(got.stamps, want.stamps);
  EXPECT_EQ(got.manifest.id, want.manifest.id);
  EXPECT_EQ(got.manifest.schemaVersion, want.manifest.schemaVersion);
  EXPECT_EQ(got.manifest.createdAt, want.manifest.createdAt);
}

// A small library with every optional field in use somewhere.
void fill(DiskLibrary& d) {
  Board& a = d.board("Inspiration");
  a.emoji = "";
  a.favorite = true;
  // The quotes in the title must be escaped in the JSON and come back unchanged.
  a.tags.push_back(Tag{Id::random(), "Red \"hot\"", "FA7268", 1.0});
  a.layout = BoardLayout::Canvas;
  d.save(a);
  Board& b = d.board("Trash me");
  // The board and its note below get the same deletion time, and the note is marked
  // trashedWithBoard, as when a board takes its items into the trash.
  b.deletedAt = 1700000000999;
  d.save(b);
  Item& img = d.item(a, ItemKind::Image, "Sofa");
  img.text = "line\nbreak\ttab";
  img.brief = "ünïcode";
  img.url = "https://example.com/a?b=c";
  img.order = -2.5;
  // The item points at the board's first tag, so the tag has to be added before this line.
  img.tagIds = {a.tags[0].id};
  img.asset = Asset{"x-0a1b2c.jpg", "image/jpeg", 640, 480, 12345, {"FF0000", "00FF00"}, 0, false};
  // These fractions are exact in binary, as is the order -2.5, so comparing with == after the
  // round trip is fair.
  img.canvas = CanvasRect{1.5f, -2.0f, 300.25f, 200.0f, 7};
  d.save(img);
  Item& note = d.item(b, ItemKind::Note);
  note.deletedAt = 1700000000999;
  note.trashedWithBoard = true;
  d.save(note);
  Item& doc = d.item(a, ItemKind::Document, "Manual");
  doc.asset = Asset{"y-000000.pdf", "application/pdf", 0, 0, 99, {}, 12, true};
  d.save(doc);
}

}  // namespace

TEST(Snapshot, EmptyLibraryIsTheRootAndTwoEmptyLists) {
  DiskLibrary d;
  auto text = snapshot::snapshot_json(snapshot::build_snapshot(d.lib));
  ASSERT_TRUE(text);
  // The root is pasted in without escaping, so this expected text fits as long as the temporary
  // path holds no character that JSON must escape.
  EXPECT_EQ(*text, "{\"root\":\"" + d.lib.root.string() + "\",\"boards\":[],\"items\":[]}");
}

TEST(Snapshot, RecordsAreCompactAndCarryTheirStamps) {
  DiskLibrary d;
  Board& b = d.board("B");
  Item& i = d.item(b, ItemKind::Note, "T");
  d.lib.stamps[store::board_rel_path(b.id)] = Stamp{12, 1700000000123456789};
  // 2^70 does not fit in 64 bits. It must appear in full as 1180591620717411303424 and be read
  // back without loss, which shows that the time is carried as a 128-bit number on both ways.
  d.lib.stamps[store::item_rel_path(b.id, i.id)] = Stamp{34, (u128{1} << 70)};
  auto text = snapshot::snapshot_json(snapshot::build_snapshot(d.lib));
  ASSERT_TRUE(text);
  // The records are written by the same functions the library uses, so this test fixes the frame
  // around them, [path, stamp, record], and not the fields of a record.
  format::JsonWriter bw(format::JsonWriter::Style::Compact), iw(format::JsonWriter::Style::Compact);
  format::write_board_object(bw, b);
  format::write_item_object(iw, i);
  std::string want = "{\"root\":\"" + d.lib.root.string() + "\",\"boards\":[[\"boards/" +
                     b.id.str() + "/board.json\",{\"len\":12,\"mtime_ns\":1700000000123456789}," +
                     bw.text() + "]],\"items\":[[\"boards/" + b.id.str() + "/items/" + i.id.str() +
                     ".json\",{\"len\":34,\"mtime_ns\":1180591620717411303424}," + iw.text() +
                     "]]}";
  EXPECT_EQ(*text, want);
  // This works as a test of compactness because no title or other text in these records holds a
  // space.
  EXPECT_EQ(text->find_first_of(" \n"), std::string::npos);

  auto back = snapshot::parse_snapshot(*text);
  ASSERT_TRUE(back) << back.error().message();
  ASSERT_EQ(back->items.size(), 1u);
  EXPECT_EQ(back->items[0].stamp.mtime_ns, u128{1} << 70);
  EXPECT_EQ(back->items[0].item->board, b.id);
}

TEST(Snapshot, ALibraryRebuiltFromTheFileEqualsTheOriginal) {
  DiskLibrary d;
  fill(d);
  test::TempDir cache;
  // The "cache" folder does not exist yet; writing has to create it.
  snapshot::write_snapshot(d.lib, cache.path() / "cache");
  auto snap = snapshot::load_snapshot(cache.path() / "cache");
  ASSERT_TRUE(snap);
  auto lib = snapshot::library_from_snapshot(*snap, d.lib.root);
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->root, d.lib.root);
  expect_same_library(*lib, d.lib);
}

TEST(Snapshot, OnlyStampedRecordsAreWritten) {
  DiskLibrary d;
  Board& b = d.board("no stamp");
  Item& kept = d.item(b);
  Item& unstamped = d.item(b);
  // The board loses its stamp while its item keeps one. Each record is judged by its own stamp, so
  // the item is written without its board.
  d.lib.stamps.erase(store::board_rel_path(b.id));
  d.lib.stamps.erase(store::item_rel_path(b.id, unstamped.id));
  Snapshot snap = snapshot::build_snapshot(d.lib);
  EXPECT_TRUE(snap.boards.empty());
  ASSERT_EQ(snap.items.size(), 1u);
  EXPECT_EQ(snap.items[0].item->id, kept.id);
  EXPECT_TRUE(snap.items[0].item.same(d.lib.items.at(kept.id)));  // shared, not copied

  // After a full round trip through text, the library accepts an item whose board it does not
  // hold.
  auto lib = snapshot::library_from_snapshot(
      *snapshot::parse_snapshot(*snapshot::snapshot_json(snap)), d.lib.root);
  ASSERT_TRUE(lib);
  EXPECT_TRUE(lib->boards.empty());
  EXPECT_EQ(lib->items.size(), 1u);
}

TEST(Snapshot, UsedOnlyForItsOwnLibraryInAKnownFormat) {
  DiskLibrary d;
  fill(d);
  Snapshot snap = snapshot::build_snapshot(d.lib);
  const fs::path root = d.lib.root;
  // The root is compared as a folder and not letter by letter: a trailing slash or a "." component
  // still names the same one.
  EXPECT_TRUE(snapshot::library_from_snapshot(snap, root.string() + "/"));
  EXPECT_TRUE(snapshot::library_from_snapshot(snap, root / "." / ""));
  EXPECT_FALSE(snapshot::library_from_snapshot(snap, root.parent_path() / "other"));
  // Put in place before the folder is known: the same answers.
  EXPECT_TRUE(
      snapshot::library_from_snapshot(snapshot::prepare_snapshot(snap), root.string() + "/"));
  EXPECT_FALSE(snapshot::library_from_snapshot(snapshot::prepare_snapshot(snap),
                                               root.parent_path() / "other"));

  // Schema versions 1 and 2 are used and 3 is refused. A manifest that is empty, absent or without
  // a version also rules the snapshot out, however good its records are.
  struct Case {
    const char* manifest;  // nullptr: no "library.json"
    bool used;
  } cases[] = {
      {R"({"schemaVersion": 1, "id": "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13"})", true},
      {R"({"schemaVersion": 2, "id": "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13", "createdAt": 5})",
       true},
      {R"({"schemaVersion": 3, "id": "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13"})", false},
      {R"({"id": "0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13"})", false},
      {"", false},
      {nullptr, false},
  };
  // The snapshot stays the same throughout; each row rewrites or removes the manifest on disk. The
  // answers can differ only because library_from_snapshot reads the manifest when called, also for
  // a snapshot prepared earlier.
  for (const auto& c : cases) {
    if (c.manifest)
      fixture::write_file(store::manifest_path(root), c.manifest);
    else
      fs::remove(store::manifest_path(root));
    EXPECT_EQ(snapshot::library_from_snapshot(snap, root).has_value(), c.used)
        << (c.manifest ? c.manifest : "none");
    EXPECT_EQ(snapshot::library_from_snapshot(snapshot::prepare_snapshot(snap), root).has_value(),
              c.used)
        << (c.manifest ? c.manifest : "none");
  }
}

TEST(Snapshot, AFileThatLiesPutsNoWrongRecordIntoTheLibrary) {
  DiskLibrary d;
  Board& a = d.board("A");
  Board& b = d.board("B");
  Item& good = d.item(a, ItemKind::Note, "good");
  Item& other = d.item(b, ItemKind::Note, "other");
  Snapshot snap = snapshot::build_snapshot(d.lib);

  // Board B's record under A's path; an item record under another item's file name; an item
  // record whose folder is not a board id; a path without a second component.
  for (auto& r : snap.boards)
    if (r.board->id == b.id) r.path = store::board_rel_path(a.id);
  // A copy with a new id, so changing it leaves the library's own record alone. Stored under the
  // old item's path, its id no longer matches its file name.
  Item renamed = *d.lib.items.at(other.id);
  renamed.id = Id::random();
  snap.items.push_back({store::item_rel_path(b.id, other.id), Stamp{1, 1}, Cow<Item>(renamed)});
  snap.items.push_back(
      {"boards/not-an-id/items/" + good.id.str() + ".json", Stamp{1, 1}, d.lib.items.at(good.id)});
  snap.items.push_back({"library.json", Stamp{1, 1}, d.lib.items.at(good.id)});

  auto lib = snapshot::library_from_snapshot(
      *snapshot::parse_snapshot(*snapshot::snapshot_json(snap)), d.lib.root);
  ASSERT_TRUE(lib);
  // Two board records now claim A's path, and the one whose id matches the path wins. Board B is
  // gone, yet its item "other" stays, since items are judged by their own paths.
  ASSERT_EQ(lib->boards.size(), 1u);
  EXPECT_EQ(lib->boards.begin()->second->id, a.id);
  // A's stamp must be its own; taking the one from B's record would tie A to the state of another
  // file.
  EXPECT_EQ(lib->stamps.at(store::board_rel_path(a.id)),
            d.lib.stamps.at(store::board_rel_path(a.id)));
  EXPECT_EQ(lib->items.size(), 2u);
  EXPECT_FALSE(lib->items.count(renamed.id));
  EXPECT_EQ(lib->items.at(good.id)->board, a.id);
  // The refused record under this path carried Stamp{1, 1}, which must not replace the true stamp.
  EXPECT_EQ(lib->stamps.at(store::item_rel_path(b.id, other.id)),
            d.lib.stamps.at(store::item_rel_path(b.id, other.id)));
  for (const auto& [path, stamp] : lib->stamps) EXPECT_NE(path.find(".json"), std::string::npos);
  // The loop above would let "library.json" pass, as it also contains ".json", so it is checked by
  // name.
  EXPECT_FALSE(lib->stamps.count("library.json"));

  // A board whose id is not an id makes the whole file unusable.
  std::string text = *snapshot::snapshot_json(snapshot::build_snapshot(d.lib));
  std::string id = a.id.str();
  size_t at = text.find("\"id\":\"" + id + "\"");
  ASSERT_NE(at, std::string::npos);
  // The 6 skips the characters "id":" before the value, so just the id is replaced. Unlike a path
  // that does not fit, which costs one record, this makes parsing fail.
  text.replace(at + 6, id.size(), "board-1");
  EXPECT_FALSE(snapshot::parse_snapshot(text));
}

TEST(Snapshot, ReaderIsStrictExceptWhereLeniencyIsHarmless) {
  const std::string item =
      R"({"id":"0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13","kind":"note","createdAt":1,"updatedAt":2})";
  const std::string path =
      R"("boards/11111111-1111-4111-8111-111111111111/items/0f8e3c2a-6b1d-4e5f-9a7c-2d4b6e8f0a13.json")";
  // One whole record in its three parts: path, stamp, item. The cases put it into different frames
  // or rebuild it with one part changed.
  const std::string rec = "[" + path + R"(,{"len":1,"mtime_ns":2},)" + item + "]";
  // Accepted are keys in another order, unknown keys, arrays in place of objects, surrounding
  // white space, and a time of 1e25, which is beyond 64 bits. Refused are missing or repeated
  // keys, values of the wrong type, too few or too many elements, a negative length, a fractional
  // time, an item in the boards list and text after the end.
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {R"({"root":"/r","boards":[],"items":[)" + rec + "]}", true},
      {R"({"items":[)" + rec + R"(],"extra":{"a":[1,{"b":null}]},"boards":[],"root":"/r"})", true},
      {R"(["/r",[],[)" + rec + "]]", true},
      {R"( {"root":"/r","boards":[],"items":[[)" + path + R"(,[1,2],)" + item + "]]} \n", true},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"mtime_ns":2,"x":[3],"len":1},)" +
           item + "]]}",
       true},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1,"mtime_ns":1e25},)" + item +
           "]]}",
       true},
      {R"({"root":"/r","boards":[]})", false},
      {R"({"root":"/r","root":"/s","boards":[],"items":[]})", false},
      {R"({"root":null,"boards":[],"items":[]})", false},
      {R"({"root":"/r","boards":{},"items":[]})", false},
      {R"(["/r",[]])", false},
      {R"(["/r",[],[],[]])", false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1,"mtime_ns":2}]]})", false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1,"mtime_ns":2},)" + item +
           ",1]]}",
       false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1},)" + item + "]]}", false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1,"len":1,"mtime_ns":2},)" +
           item + "]]}",
       false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":-1,"mtime_ns":2},)" + item +
           "]]}",
       false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,{"len":1,"mtime_ns":2.5},)" + item +
           "]]}",
       false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,[1],)" + item + "]]}", false},
      {R"({"root":"/r","boards":[],"items":[[)" + path + R"(,[1,2,3],)" + item + "]]}", false},
      {R"({"root":"/r","boards":[],"items":[[)" + path +
           R"(,{"len":1,"mtime_ns":2},{"kind":"note"}]]})",
       false},
      {R"({"root":"/r","boards":[],"items":[[7,{"len":1,"mtime_ns":2},)" + item + "]]}", false},
      {R"({"root":"/r","boards":[[)" + path + R"(,{"len":1,"mtime_ns":2},)" + item +
           "]],\"items\":[]}",
       false},
      {R"({"root":"/r","boards":[],"items":[]}x)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto got = snapshot::parse_snapshot(c.text);
    EXPECT_EQ(got.ok(), c.ok) << c.text << (got ? "" : "\n" + got.error().message());
  }
}

TEST(Snapshot, NonFiniteNumbersNeverMakeTheFileUnusable) {
  DiskLibrary d;
  Board& b = d.board("b");
  // JSON has no way to write NaN or infinity. The test asks that the file still loads and gives a
  // library, and says nothing about which numbers come back in their place.
  b.tags.push_back(Tag{Id::random(), "t", "FFFFFF", std::nan("")});
  d.save(b);
  Item& i = d.item(b);
  i.order = INFINITY;
  i.canvas = CanvasRect{std::nanf(""), 0, 1, 1, 0};
  d.save(i);
  test::TempDir cache;
  snapshot::write_snapshot(d.lib, cache.path());
  auto snap = snapshot::load_snapshot(cache.path());
  ASSERT_TRUE(snap);
  EXPECT_TRUE(snapshot::library_from_snapshot(*snap, d.lib.root));
}

TEST(Snapshot, FailuresAreLoggedAndKeepThePreviousFile) {
  DiskLibrary d;
  d.item(d.board("b"));
  test::TempDir cache;
  snapshot::write_snapshot(d.lib, cache.path());
  const std::string before = fixture::read_file(cache.path() / "library-snapshot.json");
  ASSERT_FALSE(before.empty());

  // Capturing starts after the good write, so the two lines counted below belong to the two
  // failures.
  fixture::LogCapture log;
  Library bad = d.lib;
  // A lone 0xE9 byte is not valid UTF-8, so this root cannot be put into JSON. The write fails
  // while encoding, before the good file in the same cache folder is replaced.
  bad.root = d.dir.path() / "caf\xe9";
  snapshot::write_snapshot(bad, cache.path());
  fixture::write_file(d.dir.path() / "blocker", "a file where a folder should be");
  // Here the encoding succeeds, but no folder can be created beneath a regular file, so the
  // failure comes from saving and is logged with the other prefix.
  snapshot::write_snapshot(d.lib, d.dir.path() / "blocker" / "cache");
  ASSERT_EQ(log.lines.size(), 2u);
  // rfind with position 0 can match only at the start, so comparing with 0 tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(log.lines[0].rfind("WARN Tessarine::store: encoding snapshot: ", 0), 0u)
      << log.lines[0];
  EXPECT_EQ(log.lines[1].rfind("WARN Tessarine::store: saving snapshot: ", 0), 0u) << log.lines[1];
  EXPECT_EQ(fixture::read_file(cache.path() / "library-snapshot.json"), before);
  EXPECT_FALSE(snapshot::load_snapshot(d.dir.path() / "nowhere"));
}

namespace {

// A snapshot large enough to be read in parts, with texts that look like structure.
Snapshot large_snapshot() {
  Snapshot snap;
  snap.root = "/library";
  Board board = Board::create("b");
  snap.boards.push_back({store::board_rel_path(board.id), Stamp{1, 2}, Cow<Board>(board)});
  for (int i = 0; i < 6000; ++i) {
    Item item = Item::create(board.id, ItemKind::Note);
    item.title = "note " + std::to_string(i);
    // The text imitates the end of one record and the start of the next, and holds a backslash
    // followed by a quote. A reader that looked for record borders without tracking strings would
    // cut here.
    item.text = "looks like ],[\"x\",{\"len\":1}] and a \\\" quote; " + std::string(200, 'x');
    // Texts that end in backslashes: the quote after them still ends the text.
    item.brief = i % 2 ? "a folder\\" : "two\\\\";
    // Length i and time i * 7 differ from record to record, so a stamp attached to the wrong item
    // is noticed.
    snap.items.push_back({store::item_rel_path(board.id, item.id), Stamp{uint64_t(i), u128(i) * 7},
                          Cow<Item>(item)});
  }
  return snap;
}

}  // namespace

TEST(Snapshot, ALargeFileReadInPartsGivesEveryRecordInOrder) {
  Snapshot snap = large_snapshot();
  std::string text = *snapshot::snapshot_json(snap);
  // Holds the sample above 2 MiB (2,097,152 bytes), so shrinking the texts fails here instead of
  // quietly turning this into a test of a small file.
  ASSERT_GT(text.size(), size_t{1} << 21);
  auto back = snapshot::parse_snapshot(text);
  ASSERT_TRUE(back) << back.error().message();
  ASSERT_EQ(back->items.size(), snap.items.size());
  // Records are compared by position, so parts joined in the wrong sequence fail even if nothing
  // is missing.
  for (size_t i = 0; i < snap.items.size(); ++i) {
    EXPECT_EQ(back->items[i].path, snap.items[i].path);
    EXPECT_EQ(back->items[i].stamp, snap.items[i].stamp);
    EXPECT_TRUE(*back->items[i].item == *snap.items[i].item);
  }
  EXPECT_EQ(back->boards.size(), 1u);

  // The same document with the key of the items spelled with an escape: not cut, same result.
  std::string escaped = text;
  escaped.replace(escaped.find("\"items\""), 7, "\"\\u0069tems\"");
  auto again = snapshot::parse_snapshot(escaped);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->items.size(), snap.items.size());
}

TEST(Snapshot, ALargeTextIsHandedOnInSmallPartsUntilOneFails) {
  const Snapshot snap = large_snapshot();
  std::string joined;
  size_t largest = 0;
  ASSERT_TRUE(snapshot::put_snapshot_json(snap, [&](std::string_view piece) {
    joined += piece;
    largest = std::max(largest, piece.size());
    return Status{};
  }));
  // Measured against the total and not a fixed size, so the piece size may change as long as no
  // piece exceeds a quarter of the text.
  EXPECT_LE(largest, joined.size() / 4) << "the whole text is never held at once";
  auto back = snapshot::parse_snapshot(joined);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->items.size(), snap.items.size());

  size_t calls = 0;
  // The third call fails. The error must come back with its message unchanged, and the count must
  // stay at 3.
  Status failed = snapshot::put_snapshot_json(snap, [&](std::string_view) {
    return ++calls == 3 ? Status(Error("no space left")) : Status{};
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "no space left");
  EXPECT_EQ(calls, 3u) << "nothing is handed on after a failure";
}

TEST(Snapshot, AFaultAnywhereInALargeFileMakesItUnusable) {
  const std::string text = *snapshot::snapshot_json(large_snapshot());
  // The quotes around the title make the match exact. Record 3000 of 6000 lies deep in the file,
  // away from the two ends.
  const size_t middle = text.find("\"note 3000\"");
  ASSERT_NE(middle, std::string::npos);
  // Searching backwards from the title finds the start of the same record. The imitation borders
  // in the texts cannot match, because their quotes are written with a backslash.
  const size_t record = text.rfind("[\"boards/", middle);
  // Each row makes one edit to a copy. The searches start at `record`, so they hit this item and
  // not an earlier one: its length 3000 becomes -3000, for instance, and 14 is the length of the
  // removed "kind":"note", with its comma. "cut short" drops the closing ]]} of the file.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"bad stamp", std::string(text).replace(text.find("\"len\":", record), 6, "\"len\":-")},
      {"missing kind", std::string(text).replace(text.find("\"kind\":\"note\",", record), 14, "")},
      {"extra element",
       std::string(text).insert(text.find("]", text.find("\"createdAt\"", record)), ",1")},
      {"stray value in the list", std::string(text).insert(record, "7,")},
      {"duplicate key",
       std::string(text).insert(text.find("\"title\"", record), "\"title\":\"a\",")},
      {"cut short", text.substr(0, text.size() - 3)},
      {"trailing text", text + "x"},
      {"bad escape", std::string(text).replace(text.find("\\\"", record), 2, "\\q")},
  };
  for (const auto& c : cases) EXPECT_FALSE(snapshot::parse_snapshot(c.text)) << c.name;
  // The unedited text parses, so the refusals above come from the edits.
  EXPECT_TRUE(snapshot::parse_snapshot(text));
}
