/*
 * Builds boards and notes through the real edit operations, then lets a test compare memory with
 * disk. The `_on_disk` readers parse the saved files and do not consult `lib`, so they show what a
 * save really wrote. The `block_` helpers change only the disk, so a test calls them after its
 * setup and before the edit that must fail.
 */
#include "support/edits_fixture.hpp"

#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::testing_support {

namespace fs = std::filesystem;

EditsTest::EditsTest() { lib.root = tmp / "lib"; }

Id EditsTest::new_board(const std::string& title) {
  auto id = edits::create_board(lib, title);
  EXPECT_TRUE(id) << id.error().message();
  return *id;
}

Id EditsTest::new_note(const Id& board, double order, const std::string& title) {
  Item item = Item::create(board, ItemKind::Note);
  item.title = title;
  auto id = edits::add_item(lib, item, std::nullopt);
  EXPECT_TRUE(id) << id.error().message();
  // Works on a copy, then saves it and puts it in the library, so that file and memory carry the
  // same order.
  Item placed = *lib.item(*id);
  placed.order = order;
  EXPECT_TRUE(store::save_item(lib, placed));
  // The id is already present, so a plain insert would keep the old record.
  lib.items.insert_or_assign(*id, Cow<Item>(placed));
  return *id;
}

std::optional<Item> EditsTest::item_on_disk(const Id& board, const Id& item) const {
  auto parsed = format::parse_item(read_file(store::item_path(lib.root, board, item)));
  if (!parsed) return std::nullopt;
  parsed->board = board;
  return *parsed;
}

std::optional<Board> EditsTest::board_on_disk(const Id& board) const {
  auto parsed = format::parse_board(read_file(store::board_json_path(lib.root, board)));
  if (!parsed) return std::nullopt;
  return *parsed;
}

void EditsTest::block_item_writes(const Id& board) {
  // This also deletes the board's saved item files, while the items in `lib` stay.
  fs::remove_all(store::items_dir(lib.root, board));
  write_file(store::items_dir(lib.root, board), "a file where the items folder belongs");
}

void EditsTest::block_board_writes(const Id& board) {
  // The file must go first, since its name is needed for the folder.
  fs::remove(store::board_json_path(lib.root, board));
  write_file(store::board_json_path(lib.root, board) / "keep",
             "a folder cannot be replaced by a file");
}

LogCapture::LogCapture() { log::install(this, log::Level::Trace); }
// Removes logging altogether and does not restore an earlier sink, so captures should not be
// nested.
LogCapture::~LogCapture() { log::install(nullptr, log::Level::Off); }

void LogCapture::log(log::Level level, std::string_view target, std::string_view message) {
  lines.push_back(std::string(log::level_name(level)) + " " + std::string(target) + " " +
                  std::string(message));
}

}  // namespace tessarine::testing_support
