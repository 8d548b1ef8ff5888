/*
 * Opens library folders on disk and checks which boards, items and file stamps end up in memory
 * and which warnings are logged. A test usually sets up its folder through the fixture, which
 * saves with the store's own functions, then damages or adds files directly and opens the folder
 * afresh. The stamps that the fixture's library gathered while saving serve as the expected ones.
 * Log capture starts after the setup, just before the open under test. Other tests cover
 * manifests, reuse of snapshot records, read-only folders and loading one board later.
 */
#include "tessarine/library/store/open.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/file_stamp.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using tessarine::test::LogCapture;
using tessarine::test::read_file;
using tessarine::test::TempDir;
using tessarine::test::write_file;
namespace fs = std::filesystem;

namespace {

// A library folder made through the program's own writers.
struct Fixture {
  // Declared before the library, so that the folder object outlives it.
  TempDir tmp;
  Library lib;
  Fixture() {
    auto opened = Library::open(tmp.path() / "lib");
    // The fixture's checks are non-fatal because a fatal one returns from its function without a
    // value, which neither a constructor nor the helpers that return a record allow.
    EXPECT_TRUE(opened.ok());
    lib = std::move(*opened);
  }
  Board add_board(const std::string& title) {
    Board b = Board::create(title);
    // Saving through lib also enters the file's stamp in lib.stamps, which later tests compare
    // with what an open finds or copy into a snapshot.
    EXPECT_TRUE(store::save_board(lib, b).ok());
    return b;
  }
  Item add_item(const Board& b, const std::string& title) {
    Item it = Item::create(b.id, ItemKind::Note);
    it.title = title;
    EXPECT_TRUE(store::save_item(lib, it).ok());
    return it;
  }
  fs::path root() const { return lib.root; }
};

std::vector<std::string> titles_of(const Library& lib) {
  std::vector<std::string> out;
  for (const auto& [id, item] : lib.items) out.push_back(item->title);
  // Sorted, because the ids that key the items are random and so give no fixed order of titles.
  std::sort(out.begin(), out.end());
  return out;
}

// The files the open's warnings say it skipped, in the order warned; any other line is named.
std::vector<std::string> skipped_files(const LogCapture& logs) {
  std::vector<std::string> out;
  for (const auto& line : logs.lines()) {
    // Stays in place if neither prefix matches, so an unexpected warning makes the comparison fail
    // and shows its text.
    std::string file = "other: " + line;
    // Taken by value because the loop body extends the word to the full beginning of a warning.
    for (std::string prefix : {"board ", "item "}) {
      prefix = "WARN tessarine_core::library: skipping unreadable " + prefix;
      if (line.rfind(prefix, 0) != 0) continue;
      // The path runs from the end of the prefix to the next colon and space: "…unreadable item
      // /t/x.json: parsing…" gives /t/x.json. A folder name containing a colon and a space would
      // cut it short.
      file = line.substr(prefix.size(), line.find(": ", prefix.size()) - prefix.size());
      break;
    }
    out.push_back(std::move(file));
  }
  return out;
}

}  // namespace

TEST(OpenLibrary, MissingFolderBecomesANewLibrary) {
  TempDir tmp;
  // Neither level exists yet, so the open has to create the parents as well.
  fs::path root = tmp.path() / "a" / "b";
  // Taken before the open, so that the creation time can be checked to lie between two readings of
  // the clock.
  const int64_t before = now_ms();
  auto lib = Library::open(root);
  ASSERT_TRUE(lib.ok()) << lib.error().message();
  EXPECT_EQ(lib->root, root);
  EXPECT_TRUE(fs::is_directory(root / "boards"));
  auto manifest = format::parse_manifest(read_file(root / "library.json"));
  ASSERT_TRUE(manifest.ok());
  EXPECT_EQ(manifest->schemaVersion, 2u);
  EXPECT_FALSE(manifest->id.is_nil());
  EXPECT_GE(manifest->createdAt, before);
  EXPECT_LE(manifest->createdAt, now_ms());
  EXPECT_EQ(lib->manifest.id, manifest->id);
  EXPECT_TRUE(lib->boards.empty() && lib->items.empty() && lib->stamps.empty());

  // Opening again keeps the manifest.
  auto again = Library::open(root);
  ASSERT_TRUE(again.ok());
  // An equal id shows that the second open read the existing manifest and did not write a new one.
  EXPECT_EQ(again->manifest.id, manifest->id);
}

TEST(OpenLibrary, Manifests) {
  const std::string id = "\"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\"";
  struct Case {
    const char* name;
    std::string manifest;
    std::string error;  // the whole message, or its beginning ending in "…"
  } cases[] = {
      {"format 1", "{\"schemaVersion\": 1, " + id + "}", ""},
      {"format 3", "{\"schemaVersion\": 3, " + id + "}",
       "This library was written by a newer version of Tessarine (format 3). Update the app to "
       "open it."},
      {"empty", "", "parsing {}: …"},
      {"not an object", "[]",
       "parsing {}: invalid type: sequence, expected struct LibraryManifest at line 1 column 1"},
  };
  for (const auto& c : cases) {
    // A new folder for each manifest keeps one case from seeing what another left behind.
    TempDir tmp;
    write_file(tmp.path() / "library.json", c.manifest);
    auto lib = Library::open(tmp.path());
    if (c.error.empty()) {
      EXPECT_TRUE(lib.ok()) << c.name;
      // An empty error text stands for a manifest that must open, so there is no message to
      // compare.
      continue;
    }
    ASSERT_FALSE(lib.ok()) << c.name;
    std::string expected = c.error;
    size_t at = expected.find("{}");
    // The path is known only at run time, so the expected texts hold a {} in its place.
    if (at != std::string::npos) expected.replace(at, 2, (tmp.path() / "library.json").string());
    // The ellipsis takes three bytes in UTF-8, hence the 3 in both the test and the cut. What is
    // left must be the start of the message; texts without it must match in full.
    if (expected.size() >= 3 && expected.substr(expected.size() - 3) == "…") {
      expected.resize(expected.size() - 3);
      EXPECT_EQ(lib.error().message().rfind(expected, 0), 0u)
          << c.name << ": " << lib.error().message();
    } else {
      EXPECT_EQ(lib.error().message(), expected) << c.name;
    }
  }
}

TEST(OpenLibrary, FoldersThatCannotBeUsed) {
  TempDir tmp;
  write_file(tmp.path() / "file", "x");
  auto on_file = Library::open(tmp.path() / "file");
  ASSERT_FALSE(on_file.ok());
  // Only the first link of the error chain is compared; what the system reports beneath it is left
  // open.
  EXPECT_EQ(on_file.error().chain().front(),
            "creating library at " + (tmp.path() / "file").string());

  fs::create_directories(tmp.path() / "lib" / "boards");
  // A folder with the manifest's name exists but cannot be read as a file, so the open must fail
  // and not create a fresh manifest.
  fs::create_directories(tmp.path() / "lib" / "library.json");
  auto unreadable = Library::open(tmp.path() / "lib");
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error().message(), "reading " +
                                              (tmp.path() / "lib" / "library.json").string() +
                                              ": Is a directory (os error 21)");
}

TEST(OpenLibrary, LoadsBoardsItemsAndStamps) {
  Fixture f;
  Board a = f.add_board("A");
  Board b = f.add_board("B");
  Item a1 = f.add_item(a, "a1");
  Item a2 = f.add_item(a, "a2");
  Item b1 = f.add_item(b, "b1");
  // This board is never saved, so its folder holds no board file and must not count among the
  // three expected boards.
  fs::create_directories(store::board_dir(f.root(), Board::create("no items folder").id));
  Board empty = f.add_board("empty");

  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->manifest.id, f.lib.manifest.id);
  ASSERT_EQ(lib->boards.size(), 3u);
  EXPECT_EQ(*lib->board(a.id), a);
  EXPECT_EQ(*lib->board(empty.id), empty);
  ASSERT_EQ(lib->items.size(), 3u);
  EXPECT_EQ(*lib->item(a1.id), a1);
  EXPECT_EQ(*lib->item(a2.id), a2);
  EXPECT_EQ(lib->item(b1.id)->board, b.id);
  // Equal maps mean that the open found the same three board files and three item files, with the
  // stamps taken when they were saved, and recorded nothing else.
  EXPECT_EQ(lib->stamps, f.lib.stamps);
}

TEST(OpenLibrary, EntriesThatAreNotBoardsOrItems) {
  Fixture f;
  Board a = f.add_board("A");
  Item kept = f.add_item(a, "kept");
  const fs::path boards = store::boards_dir(f.root());
  const fs::path items = store::items_dir(f.root(), a.id);
  // The content written for the stray board is valid, so only the names and kinds of the entries
  // can keep it out.
  Board stray = Board::create("stray");
  write_file(boards / "not-an-id" / "board.json", format::board_json(stray));
  write_file(boards / Id::random().str(), "a file named by an id");
  fs::create_directories(boards / Id::random().str());  // no board.json
  // Following this link would load board A a second time under another id.
  fs::create_symlink(store::board_dir(f.root(), a.id), boards / Id::random().str());
  // An upper-case folder name is an id, but the board file is looked up by the written form.
  std::string upper = stray.id.str();
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  write_file(boards / upper / "board.json", format::board_json(stray));

  Item other = Item::create(a.id, ItemKind::Note);
  // These files too hold or imitate real records: a hidden name, a leftover temporary file and two
  // wrong extensions, of which .JSON shows that case matters.
  write_file(items / ("." + other.id.str() + ".json"), format::item_json(other));
  write_file(items / (".library.json.0f8fad5b-d9cb-469f-a165-70867728950e.tmp"), "partial");
  write_file(items / (other.id.str() + ".txt"), format::item_json(other));
  write_file(items / (other.id.str() + ".JSON"), format::item_json(other));
  write_file(items / "README", "hello");

  LogCapture logs;
  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->boards.size(), 1u);
  EXPECT_EQ(titles_of(*lib), std::vector<std::string>{"kept"});
  // One stamp for the board file and one for the item; ignored entries get none.
  EXPECT_EQ(lib->stamps.size(), 2u);
  // Entries that are not records are passed over silently, unlike records that cannot be read.
  EXPECT_TRUE(logs.lines().empty());
}

TEST(OpenLibrary, FolderAndFileNamesDecideTheIds) {
  Fixture f;
  Board a = f.add_board("A");
  Board stored = a;
  // The file now claims another id than its folder. The folder has to win, since the paths used
  // for saving are built from the id.
  stored.id = Id::random();
  write_file(store::board_json_path(f.root(), a.id), format::board_json(stored));

  Item it = Item::create(a.id, ItemKind::Image);
  Item stored_item = it;
  stored_item.id = Id::random();
  write_file(store::item_path(f.root(), a.id, it.id), format::item_json(stored_item));
  // An item file named by the id in another accepted form.
  Item braced = Item::create(a.id, ItemKind::Note);
  std::string braced_name = "{" + braced.id.str() + "}.json";
  write_file(store::items_dir(f.root(), a.id) / braced_name, format::item_json(braced));

  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  ASSERT_NE(lib->board(a.id), nullptr);
  EXPECT_EQ(lib->board(a.id)->id, a.id);
  ASSERT_NE(lib->item(it.id), nullptr);
  EXPECT_EQ(lib->item(it.id)->id, it.id);
  EXPECT_EQ(lib->item(stored_item.id), nullptr);
  ASSERT_NE(lib->item(braced.id), nullptr);
  // The stamp is kept under the name the file really has, braces included, not under the plain
  // form of the id.
  EXPECT_TRUE(lib->stamps.count("boards/" + a.id.str() + "/items/" + braced_name));
}

TEST(OpenLibrary, BadFilesAreSkippedAndLeftAlone) {
  Fixture f;
  Board a = f.add_board("A");
  Item good = f.add_item(a, "good");
  Item nulls = Item::create(a.id, ItemKind::Note);
  const fs::path items = store::items_dir(f.root(), a.id);
  std::string valid = format::item_json(Item::create(a.id, ItemKind::Note));
  struct Bad {
    const char* name;
    std::string content;
  } bad[] = {
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"empty", ""},
      {"byte-order mark", "\xEF\xBB\xBF" + valid},
      {"deep nesting", "{\"x\": " + std::string(200, '[') + std::string(200, ']') + "}"},
      {"NaN literal", "{\"order\": NaN}"},
      {"duplicate key", valid.substr(0, valid.size() - 2) + ",\n  \"kind\": \"note\"\n}"},
  };
  std::map<std::string, std::string> written;  // path -> content
  // Each damaged text goes into a file with a valid item name, so only the content can be the
  // reason for skipping it.
  for (const auto& b : bad) {
    fs::path p = items / (Id::random().str() + ".json");
    write_file(p, b.content);
    written[p.string()] = b.content;
  }
  // A null float reads as absent: that record is kept.
  std::string with_null = format::item_json(nulls);
  // The 12 characters are the text "order": 0.0 with its quotes. If the writer formatted it
  // differently, find would return npos and replace would throw, so the test cannot pass without
  // the null.
  with_null.replace(with_null.find("\"order\": 0.0"), 12, "\"order\": null");
  write_file(store::item_path(f.root(), a.id, nulls.id), with_null);
  std::map<std::string, std::optional<Stamp>> stamps_before;
  // Stamps taken before the open show afterwards that it did not rewrite a file, even with the
  // same content.
  for (const auto& [p, c] : written) stamps_before[p] = store::file_stamp(p);

  LogCapture logs;
  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok()) << lib.error().message();
  EXPECT_EQ(lib->items.size(), 2u);
  EXPECT_NE(lib->item(good.id), nullptr);
  ASSERT_NE(lib->item(nulls.id), nullptr);
  EXPECT_EQ(lib->item(nulls.id)->order, 0.0);
  auto lines = logs.lines();
  EXPECT_EQ(lines.size(), std::size(bad));
  for (const auto& [p, content] : written) {
    EXPECT_EQ(read_file(p), content);
    EXPECT_EQ(store::file_stamp(p), stamps_before[p]);
    // A skipped file gets no stamp, so the library does not list it as loaded.
    EXPECT_FALSE(lib->stamps.count(store::relative_path(f.root(), p)));
    std::string prefix =
        "WARN tessarine_core::library: skipping unreadable item " + p + ": parsing " + p + ": ";
    // Exactly one warning for each file. The path comes twice in it, once from the skip message
    // and once from the parse error.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
              1)
        << p;
  }
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.find(": duplicate field `kind` at line 8 column 8") !=
                                  std::string::npos;
                         }),
            lines.end());
}

TEST(OpenLibrary, UnreadableBoardLeavesOutItsItems) {
  Fixture f;
  Board a = f.add_board("A");
  f.add_item(a, "a1");
  Board b = f.add_board("B");
  f.add_item(b, "b1");
  const fs::path path = store::board_json_path(f.root(), b.id);
  // The JSON is well formed but the id has the wrong type. The item below it stays valid and is
  // left out only because its board is.
  write_file(path, "{\"id\": 1}");

  LogCapture logs;
  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->boards.size(), 1u);
  EXPECT_EQ(titles_of(*lib), std::vector<std::string>{"a1"});
  EXPECT_FALSE(lib->stamps.count(store::board_rel_path(b.id)));
  // In the text {"id": 1} the digit is the eighth character, so column 9 is the brace right after
  // it.
  EXPECT_EQ(logs.lines(),
            std::vector<std::string>{
                "WARN tessarine_core::library: skipping unreadable board " + path.string() +
                ": parsing " + path.string() +
                ": invalid type: integer `1`, expected a UUID string at line 1 column 9"});
}

TEST(OpenLibrary, ItemThatCannotBeReadAndAPipe) {
  Fixture f;
  Board a = f.add_board("A");
  f.add_item(a, "a1");
  fs::path dir_named_json = store::items_dir(f.root(), a.id) / (Id::random().str() + ".json");
  fs::create_directories(dir_named_json);
  fs::path fifo = store::items_dir(f.root(), a.id) / (Id::random().str() + ".json");
  // Opening a pipe for reading normally blocks until someone writes to it, so the loader has to
  // notice the file type first.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link leads nowhere and yields no warning: only the folder and the pipe account for the two
  // lines expected below.
  fs::create_symlink(f.root() / "nowhere",
                     store::items_dir(f.root(), a.id) / (Id::random().str() + ".json"));

  LogCapture logs;
  auto lib = Library::open(f.root());  // must not wait for a writer on the pipe
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(titles_of(*lib), std::vector<std::string>{"a1"});
  auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Both lists are sorted because the folder listing may give the two entries in either order.
  std::sort(lines.begin(), lines.end());
  const std::string warn = "WARN tessarine_core::library: skipping unreadable item ";
  const std::string dir = dir_named_json.string();
  const std::string pipe = fifo.string();
  std::vector<std::string> starts = {
      warn + dir + ": reading " + dir + ": Is a directory (os error 21)",
      warn + pipe + ": reading " + pipe + ": not a regular file"};
  std::sort(starts.begin(), starts.end());
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(lines[i], starts[i]);
}

TEST(OpenLibrary, SameItemIdInTwoBoards) {
  Fixture f;
  Board a = f.add_board("A");
  Board b = f.add_board("B");
  Item it = f.add_item(a, "in a");
  Item twin = it;
  twin.board = b.id;
  twin.title = "in b";
  // The same id now has a file under each board, while the library can hold only one item for it.
  ASSERT_TRUE(store::save_item(f.lib, twin).ok());

  // Whichever board the folder listing gives last holds the item.
  std::vector<std::string> listed;
  // The open is expected to meet the folders in the order seen here, as nothing changes in them
  // between the two listings.
  for (auto& e : fs::directory_iterator(store::boards_dir(f.root())))
    listed.push_back(e.path().filename());
  const std::string last_title = listed.back() == a.id.str() ? "in a" : "in b";

  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  ASSERT_EQ(lib->items.size(), 1u);
  EXPECT_EQ(lib->item(it.id)->title, last_title);
  // Both files keep their stamps although only one of them supplied the item.
  EXPECT_TRUE(lib->stamps.count(store::item_rel_path(a.id, it.id)));
  EXPECT_TRUE(lib->stamps.count(store::item_rel_path(b.id, it.id)));
}

TEST(OpenLibrary, ReusesSnapshotRecordsWithUnchangedStamps) {
  Fixture f;
  Board a = f.add_board("A");
  Item same = f.add_item(a, "disk");
  Item touched = f.add_item(a, "disk");

  // A snapshot whose records differ from the files, so that a reused record shows.
  Snapshot snap;
  // The trailing slash shows that the snapshot's root need not be spelled exactly like the
  // library's.
  snap.root = f.root().string() + "/";
  Board snap_board = a;
  snap_board.title = "snapshot";
  snap.boards.push_back(
      {store::board_rel_path(a.id), f.lib.stamps.at(store::board_rel_path(a.id)), snap_board});
  for (const Item* it : {&same, &touched}) {
    Item rec = *it;
    // The stamp still matches the file but the title does not, so the title tells whether a record
    // came from the snapshot or from disk.
    rec.title = "snapshot";
    snap.items.push_back({store::item_rel_path(a.id, it->id),
                          f.lib.stamps.at(store::item_rel_path(a.id, it->id)), rec});
  }
  // Same size, another modification time: read again.
  timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, store::item_path(f.root(), a.id, touched.id).c_str(), times, 0),
            0);

  auto lib = Library::open(f.root(), &snap);
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->board(a.id)->title, "snapshot");
  EXPECT_TRUE(lib->boards.at(a.id).same(snap.boards[0].board));
  EXPECT_EQ(lib->item(same.id)->title, "snapshot");
  EXPECT_TRUE(lib->items.at(same.id).same(snap.items[0].item));
  EXPECT_EQ(lib->item(touched.id)->title, "disk");
  EXPECT_EQ(lib->stamps.at(store::item_rel_path(a.id, touched.id)),
            *store::file_stamp(store::item_path(f.root(), a.id, touched.id)));

  Snapshot elsewhere = snap;
  // The stamps still match, but a snapshot of another root must be ignored as a whole, so the
  // titles come from disk.
  elsewhere.root = f.root().parent_path() / "other";
  auto fresh = Library::open(f.root(), &elsewhere);
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh->board(a.id)->title, "A");
  EXPECT_EQ(fresh->item(same.id)->title, "disk");
}

TEST(OpenLibrary, SnapshotRecordGetsTheIdsOfItsFile) {
  Fixture f;
  Board a = f.add_board("A");
  Item it = f.add_item(a, "x");
  Snapshot snap;
  snap.root = f.root();
  Item rec = it;
  rec.board = Id::random();
  // The snapshot lists the item under the path in board A while the record names a random board.
  // The path decides, as it does for records read from files.
  snap.items.push_back(
      {store::item_rel_path(a.id, it.id), f.lib.stamps.at(store::item_rel_path(a.id, it.id)), rec});
  auto lib = Library::open(f.root(), &snap);
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->item(it.id)->board, a.id);
  EXPECT_EQ(snap.items[0].item->board, rec.board);  // the snapshot itself is not changed
}

TEST(OpenLibrary, ReadOnlyLibraryOpensButEditsFail) {
  Fixture f;
  Board a = f.add_board("A");
  Item it = f.add_item(a, "before");
  // Walks from the items folder up to and including the temporary folder. Without write permission
  // on the folders no file can be created in them, while reading still works.
  for (fs::path p = store::items_dir(f.root(), a.id); p != f.tmp.path().parent_path();
       p = p.parent_path())
    ::chmod(p.c_str(), 0555);
  // A privileged user is not stopped by folder permissions, so the open and the save run without
  // such rights. Their findings come back joined in one string and are checked outside.
  std::string outcome = tessarine::test::without_privileges([&] {
    auto lib = Library::open(f.root());
    if (!lib) return "open failed: " + lib.error().message();
    Item changed = *lib->item(it.id);
    changed.title = "after";
    Library before = *lib;
    auto saved = store::save_item(*lib, changed);
    if (saved) return std::string("saved");
    // A failed save must leave both the item and the stamps in memory as they were before.
    bool unchanged = lib->item(it.id)->title == "before" && lib->stamps == before.stamps;
    return saved.error().message() + (unchanged ? "|unchanged" : "|changed");
  });
  // Deleting the tree needs write permission on its folders, so it is given back before the
  // checks.
  for (fs::path p = store::items_dir(f.root(), a.id); p != f.tmp.path().parent_path();
       p = p.parent_path())
    ::chmod(p.c_str(), 0755);
  const std::string dir = store::items_dir(f.root(), a.id).string();
  // A save first creates a hidden temporary file beside the target. The middle of its name varies,
  // so the message is matched in two parts, around that piece.
  EXPECT_EQ(outcome.rfind("creating " + dir + "/." + it.id.str() + ".json.", 0), 0u) << outcome;
  EXPECT_NE(outcome.find(".tmp: Permission denied (os error 13)|unchanged"), std::string::npos)
      << outcome;
}

TEST(OpenLibrary, BoardAppearingLaterIsLoadedByItself) {
  Fixture f;
  Board a = f.add_board("A");
  Item it = f.add_item(a, "x");
  Library lib = *Library::open(f.root());
  Board later = Board::create("later");
  // A second library with nothing but a root writes the file, so the first one cannot know of it
  // from its own save.
  Library writer;
  writer.root = f.root();
  Item late_item = Item::create(later.id, ItemKind::Note);
  ASSERT_TRUE(store::save_item(writer, late_item).ok());
  // Only the board's id is needed: its board file was never written, and its items load all the
  // same.
  store::load_board_items(lib, later.id, {});
  ASSERT_NE(lib.item(late_item.id), nullptr);
  EXPECT_EQ(lib.item(late_item.id)->board, later.id);
  EXPECT_EQ(lib.stamps.at(store::item_rel_path(later.id, late_item.id)),
            writer.stamps.at(store::item_rel_path(later.id, late_item.id)));
  // Loading one board's items leaves those of the other boards in place.
  EXPECT_NE(lib.item(it.id), nullptr);
}

TEST(ReadRecordFiles, ContextsNameThePath) {
  TempDir tmp;
  auto missing = store::read_item_file(tmp.path() / "x.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "reading " + (tmp.path() / "x.json").string() +
                                           ": No such file or directory (os error 2)");
  write_file(tmp.path() / "b.json", "{}");
  auto bad = store::read_board_file(tmp.path() / "b.json");
  ASSERT_FALSE(bad.ok());
  // Column 2 is the closing brace, the point where it is certain that no id will follow.
  EXPECT_EQ(bad.error().message(), "parsing " + (tmp.path() / "b.json").string() +
                                       ": missing field `id` at line 1 column 2");
}

TEST(OpenLibrary, LargeFoldersKeepListingOrder) {
  // Enough files that they are read in several parts at once; warnings and the item that wins
  // a shared id still follow the listing order.
  Fixture f;
  Board a = f.add_board("A");
  Board b = f.add_board("B");
  const fs::path items = store::items_dir(f.root(), a.id);
  for (int i = 0; i < 1500; ++i) {
    // True for 7, 107 and so on up to 1407, which makes 15 broken files, all of them in board A.
    // The rest go to A for odd numbers and to B for even ones.
    if (i % 100 == 7) {
      write_file(items / (Id::random().str() + ".json"), "{\"broken\": " + std::to_string(i));
    } else {
      Item it = Item::create(i % 2 ? a.id : b.id, ItemKind::Note);
      write_file(store::item_path(f.root(), it.board, it.id), format::item_json(it));
    }
  }
  std::vector<std::string> broken_in_order;
  // The listing is taken before the open, and nothing is written in between, so both see the same
  // order.
  for (auto& e : fs::directory_iterator(items)) {
    if (read_file(e.path()).rfind("{\"broken\"", 0) == 0)
      broken_in_order.push_back(e.path().string());
  }

  LogCapture logs;
  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->items.size(), 1500u - 15u);
  // The 1485 readable items and the two board files each have a stamp.
  EXPECT_EQ(lib->stamps.size(), 1500u - 15u + 2u);
  EXPECT_EQ(skipped_files(logs), broken_in_order);
}

TEST(OpenLibrary, ALargeLibraryIsReadWholeAndInListingOrder) {
  // More item files than one batch of reading holds, over many boards: every board and item is
  // there, an unreadable board in between leaves out only its own items, and the warnings follow
  // the folders' listing order.
  Fixture f;
  constexpr int kBoards = 40;
  constexpr int kItemsPerBoard = 450;
  std::vector<Board> boards;
  for (int b = 0; b < kBoards; ++b) boards.push_back(f.add_board("board " + std::to_string(b)));
  for (const Board& board : boards) {
    for (int i = 0; i < kItemsPerBoard; ++i) {
      Item it = Item::create(board.id, ItemKind::Note);
      const fs::path path = store::item_path(f.root(), board.id, it.id);
      // One broken item for each board, so its warnings show the place of that board in the order.
      write_file(path, i == 7 ? "{\"broken\": 1" : format::item_json(it));
    }
  }
  const std::vector<fs::path> listed = [&] {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(store::boards_dir(f.root()))) out.push_back(e.path());
    return out;
  }();
  // A board from the middle of the listing, so that others are loaded both before and after it.
  const fs::path unreadable = listed[kBoards / 2] / "board.json";
  write_file(unreadable, "{\"id\": 1}");
  std::vector<std::string> expected;
  for (const fs::path& board : listed) {
    if (board / "board.json" == unreadable) {
      // This board contributes its own path and not that of its broken item, which must not be
      // read or warned about.
      expected.push_back(unreadable.string());
      continue;
    }
    for (auto& e : fs::directory_iterator(board / "items")) {
      if (read_file(e.path()).rfind("{\"broken\"", 0) == 0) expected.push_back(e.path().string());
    }
  }

  LogCapture logs;
  auto lib = Library::open(f.root());
  ASSERT_TRUE(lib.ok());
  // 39 boards with 449 readable items each make 17511 items; with the 39 board files there are
  // 17550 stamps.
  const size_t items = (kBoards - 1) * (kItemsPerBoard - 1);
  EXPECT_EQ(lib->boards.size(), size_t{kBoards - 1});
  EXPECT_EQ(lib->items.size(), items);
  EXPECT_EQ(lib->stamps.size(), items + kBoards - 1);
  // The whole lists are compared, so a warning that is missing, repeated or out of order fails, as
  // does the board's warning if it is not between those of its neighbours.
  EXPECT_EQ(skipped_files(logs), expected);
}
