// Copies of item files made by synchronisation tools become items of their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using tessarine::test::LogCapture;
using tessarine::test::read_file;
using tessarine::test::TempDir;
using tessarine::test::write_file;
namespace fs = std::filesystem;

namespace {

// Puts a library with one board and one item on disk. The Library used for that is gone when the
// constructor ends, so each test opens the root again and sees only what was saved. Member order
// matters: root needs tmp, and original needs the board's id.
struct Fixture {
  TempDir tmp;
  fs::path root = tmp.path() / "lib";
  Board board = Board::create("A");
  Item original = Item::create(board.id, ItemKind::Image);

  Fixture() {
    Library lib = *Library::open(root);
    // EXPECT and not ASSERT, because ASSERT contains a return statement that a constructor does
    // not allow.
    EXPECT_TRUE(store::save_board(lib, board).ok());
    original.title = "Sky";
    EXPECT_TRUE(store::save_item(lib, original).ok());
  }
  fs::path items() const { return store::items_dir(root, board.id); }
  fs::path assets() const { return store::board_dir(root, board.id) / "assets"; }
  // Writes `item` as a conflict copy of the original's file.
  fs::path put_copy(const Item& item, const std::string& stem_suffix = " 2") const {
    // The default suffix gives "<id> 2.json". The name no longer matches the id in the record,
    // which is still the original's.
    fs::path p = items() / (original.id.str() + stem_suffix + ".json");
    write_file(p, format::item_json(item));
    return p;
  }
  // Returns the first item whose id is not the original's, or null if there is none. The pointer
  // refers to an item held by lib, so use it only while lib is alive.
  const Item* adopted(const Library& lib) const {
    for (const auto& [id, it] : lib.items)
      if (id != original.id) return &*it;
    return nullptr;
  }
};

}  // namespace

// The title is trimmed and gets the suffix once, so one that already ends in "(conflict)" stays as
// it is. Without a title, a note takes its first text line minus the heading marks, and with no
// text either it becomes "Untitled note".
TEST(ConflictCopy, TitlesOfAdoptedCopies) {
  struct Case {
    ItemKind kind;
    std::string title;
    std::string text;
    std::string adopted;
  } cases[] = {
      {ItemKind::Image, "Sky", "", "Sky (conflict)"},
      {ItemKind::Image, "  Sky  ", "", "Sky (conflict)"},
      {ItemKind::Note, "Sky (conflict)", "", "Sky (conflict)"},
      {ItemKind::Note, "", "", "Untitled note (conflict)"},
      {ItemKind::Note, "", "## Shopping list\nmilk", "Shopping list (conflict)"},
  };
  for (const auto& c : cases) {
    // A new library for each case, so the count of 2 below is always the original plus one adopted
    // copy.
    Fixture f;
    Item copy = f.original;
    copy.kind = c.kind;
    copy.title = c.title;
    copy.text = c.text;
    f.put_copy(copy);
    auto lib = Library::open(f.root);
    ASSERT_TRUE(lib.ok());
    ASSERT_EQ(lib->items.size(), 2u);
    ASSERT_NE(f.adopted(*lib), nullptr);
    EXPECT_EQ(f.adopted(*lib)->title, c.adopted) << c.title;
  }
}

TEST(ConflictCopy, BecomesANewItemAndTheCopyIsRemoved) {
  Fixture f;
  fs::path copy_path = f.put_copy(f.original, " (Jane's conflicted copy)");
  // Created after the fixture and the copy, so that the exact comparison below concerns only the
  // open under test.
  LogCapture logs;
  auto lib = Library::open(f.root);
  ASSERT_TRUE(lib.ok());
  const Item* it = f.adopted(*lib);
  ASSERT_NE(it, nullptr);
  EXPECT_NE(it->id, f.original.id);
  EXPECT_EQ(it->board, f.board.id);
  EXPECT_EQ(lib->items.at(it->id)->id, it->id);
  EXPECT_FALSE(fs::exists(copy_path));
  const fs::path new_file = store::item_path(f.root, f.board.id, it->id);
  ASSERT_TRUE(fs::exists(new_file));
  // The saved record equals the one in memory byte for byte, so the new id and title have reached
  // the disk too.
  EXPECT_EQ(read_file(new_file), format::item_json(*it));
  // The stamps have to follow the files: the new path has an entry and the removed copy has none.
  EXPECT_TRUE(lib->stamps.count(store::item_rel_path(f.board.id, it->id)));
  EXPECT_FALSE(lib->stamps.count(store::relative_path(f.root, copy_path)));
  EXPECT_EQ(logs.lines(),
            std::vector<std::string>{"INFO tessarine_core::library: adopting conflict copy " +
                                     copy_path.string() + " of " + f.original.id.str() + " as " +
                                     it->id.str()});
  // Nothing is left to adopt at the next open.
  auto again = Library::open(f.root);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->items.size(), 2u);
}

// The adopted item gets its own copy of the picture, named after its new id with the old
// extension, or .bin if there was none. If the file is missing or its name is not a plain one,
// only the asset is dropped; the item is still adopted.
TEST(ConflictCopy, AssetFilesAreCopiedUnderTheNewId) {
  struct Case {
    std::string file;
    bool present;
    std::string new_extension;  // empty: the asset is dropped
  } cases[] = {
      {"photo.jpeg", true, ".jpeg"},
      {"noextension", true, ".bin"},
      {"gone.png", false, ""},
      {"../../../outside.png", true, ""},  // never joined onto a path
      {"a/b.png", true, ""},
  };
  for (const auto& c : cases) {
    Fixture f;
    // The files with unsuitable names really exist, so for them the asset is dropped because of
    // the name and not because nothing was found.
    if (c.present) write_file(f.assets() / c.file, "picture bytes");
    Item copy = f.original;
    // The 13 is the length of "picture bytes".
    copy.asset = Asset{c.file, "image/jpeg", 10, 20, 13, {"FF0000"}, 0, false};
    f.put_copy(copy);
    auto lib = Library::open(f.root);
    ASSERT_TRUE(lib.ok());
    const Item* it = f.adopted(*lib);
    ASSERT_NE(it, nullptr) << c.file;
    if (c.new_extension.empty()) {
      EXPECT_FALSE(it->asset.has_value()) << c.file;
      continue;
    }
    ASSERT_TRUE(it->asset.has_value()) << c.file;
    EXPECT_EQ(it->asset->file, it->id.str() + c.new_extension);
    // The bytes are not a real image, so a width of 10 can only have been carried over from the
    // copy's record.
    EXPECT_EQ(it->asset->width, 10u);
    EXPECT_EQ(it->asset->colors.texts(), std::vector<std::string>{"FF0000"});
    EXPECT_EQ(read_file(f.assets() / it->asset->file.str()), "picture bytes");
    EXPECT_EQ(read_file(f.assets() / c.file), "picture bytes");  // the original keeps its file
  }
}

// One broken file does not make the open fail: it is left out of the items, kept on disk unchanged
// and not logged.
TEST(ConflictCopy, UnreadableCopyStaysInPlace) {
  Fixture f;
  fs::path bad = f.items() / "notes.json";
  write_file(bad, "{not json");
  LogCapture logs;
  auto lib = Library::open(f.root);
  ASSERT_TRUE(lib.ok());
  EXPECT_EQ(lib->items.size(), 1u);
  EXPECT_EQ(read_file(bad), "{not json");
  EXPECT_TRUE(logs.lines().empty());
}

TEST(ConflictCopy, CopyThatCannotBeSavedStaysAndLeavesNoAssetBehind) {
  Fixture f;
  write_file(f.assets() / "photo.jpg", "picture bytes");
  Item copy = f.original;
  copy.asset = Asset{"photo.jpg", "image/jpeg", 0, 0, 13, {}, 0, false};
  fs::path copy_path = f.put_copy(copy);
  // Opens up the assets folder and each folder above it, up to and including the temporary
  // directory, so that an unprivileged process can reach the library and write assets. The items
  // folder is not on that chain and is made read-only next, which leaves saving the item as the
  // step that fails.
  for (fs::path p = f.assets(); p != f.tmp.path().parent_path(); p = p.parent_path())
    ::chmod(p.c_str(), 0777);
  ::chmod(f.items().c_str(), 0555);
  std::string outcome = tessarine::test::without_privileges([&] {
    auto lib = Library::open(f.root);
    if (!lib) return "open failed: " + lib.error().message();
    return std::to_string(lib->items.size());
  });
  ::chmod(f.items().c_str(), 0755);
  // The library still opens, with the original as its only item.
  EXPECT_EQ(outcome, "1");
  EXPECT_TRUE(fs::exists(copy_path));
  std::vector<std::string> asset_files;
  for (auto& e : fs::directory_iterator(f.assets())) asset_files.push_back(e.path().filename());
  // The assets folder was writable, so a copied picture could have stayed here; its absence shows
  // that a failed adoption leaves none behind.
  EXPECT_EQ(asset_files, std::vector<std::string>{"photo.jpg"});
}

// Another version of an item met before writing over it is kept the way a sync tool's copy is.
TEST(ConflictCopy, AnotherVersionIsKeptAsACopyOfItsOwn) {
  Fixture f;
  write_file(f.assets() / "photo.jpg", "picture bytes");
  auto lib = Library::open(f.root);
  ASSERT_TRUE(lib.ok());
  // Keeps the original's id, as another version of the same item would; the function has to assign
  // a new one.
  Item other = f.original;
  other.text = "their notes";
  other.asset = Asset{"photo.jpg", "image/jpeg", 0, 0, 13, {}, 0, false};
  LogCapture logs;
  Result<Id> kept = store::keep_conflict_copy(*lib, other);
  ASSERT_TRUE(kept.ok()) << kept.error().message();
  // Looked up in the same Library, without reopening: the kept version is added in memory as well
  // as on disk.
  const Item* it = lib->item(*kept);
  ASSERT_NE(it, nullptr);
  EXPECT_NE(it->id, f.original.id);
  EXPECT_EQ(it->title, "Sky (conflict)");
  EXPECT_EQ(it->text, "their notes");
  EXPECT_EQ(it->asset->file, it->id.str() + ".jpg");
  EXPECT_EQ(read_file(f.assets() / it->asset->file.str()), "picture bytes");
  EXPECT_EQ(read_file(store::item_path(f.root, f.board.id, it->id)), format::item_json(*it));
  EXPECT_EQ(logs.lines(), std::vector<std::string>{"INFO tessarine_core::library: kept the other "
                                                   "version of " +
                                                   f.original.id.str() + " as " + it->id.str()});
  // The original item and its file are left to the caller.
  EXPECT_EQ(read_file(store::item_path(f.root, f.board.id, f.original.id)),
            format::item_json(f.original));

  // A copy that cannot be written is an error, and leaves no file behind.
  const size_t items = lib->items.size();
  ::chmod(f.items().c_str(), 0555);
  // As in the test above, only the items folder refuses writes, so the picture could be copied
  // before the record fails.
  for (fs::path p = f.assets(); p != f.tmp.path().parent_path(); p = p.parent_path())
    ::chmod(p.c_str(), 0777);
  std::string outcome = tessarine::test::without_privileges([&] {
    Result<Id> again = store::keep_conflict_copy(*lib, other);
    return again ? std::string("kept") : again.error().message();
  });
  ::chmod(f.items().c_str(), 0755);
  // Only the context in front is compared; the system's reason follows it.
  EXPECT_EQ(outcome.rfind("keeping the other version: ", 0), 0u) << outcome;
  // The failed call must not leave an item in memory that has no file on disk.
  EXPECT_EQ(lib->items.size(), items);
  size_t asset_files = 0;
  // Adds 1 for each regular file. The expected 2 are photo.jpg and the picture of the first,
  // successful call.
  for (auto& e : fs::directory_iterator(f.assets())) asset_files += e.is_regular_file();
  EXPECT_EQ(asset_files, 2u);
}
