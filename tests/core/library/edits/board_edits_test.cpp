/*
 * Checks creating boards and adding tags to them, in memory and on disk together. The fixture
 * supplies the library and helpers that read a board back or make its writes fail. After a success
 * the board in memory must equal the one on disk and have a stamp; after a failure boards and
 * stamps must be as before. ensure_tag looks for an equal title first and writes only when it
 * finds none.
 */
#include <cmath>

#include "support/edits_fixture.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::testing_support;
namespace fs = std::filesystem;

using BoardEdits = EditsTest;

TEST_F(BoardEdits, CreateBoardWritesFileFoldersAndStamp) {
  auto id = edits::create_board(lib, "  Untrimmed ");
  ASSERT_TRUE(id) << id.error().message();
  const Board* board = edits::find_board(lib, *id);
  ASSERT_NE(board, nullptr);
  // A board's title is stored as given, blanks and all, unlike a tag's, which is trimmed.
  EXPECT_EQ(board->title, "  Untrimmed ");
  EXPECT_EQ(board->createdAt, board->updatedAt);
  EXPECT_EQ(board->layout, BoardLayout::Grid);
  EXPECT_TRUE(fs::is_directory(store::items_dir(lib.root, *id)));
  EXPECT_TRUE(fs::is_directory(store::assets_dir(lib.root, *id)));
  EXPECT_EQ(board_on_disk(*id), *board);
  EXPECT_TRUE(lib.stamps.count(store::board_rel_path(*id)));

  auto empty = edits::create_board(lib, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(edits::find_board(lib, *empty)->title, "");
}

TEST_F(BoardEdits, AddBoardFailuresLeaveMemoryAlone) {
  // No folder can be made below a regular file.
  write_file(lib.root / "boards", "not a folder");
  EXPECT_FALSE(edits::create_board(lib, "x"));
  EXPECT_TRUE(lib.boards.empty());
  fs::remove(lib.root / "boards");

  // The folders can be made but the file cannot be put in place.
  Board board = Board::create("y");
  // A file inside a folder of the board file's own name: the folder is not empty, so no file can
  // be moved over it.
  write_file(store::board_json_path(lib.root, board.id) / "keep", "");
  EXPECT_FALSE(edits::add_board(lib, board));
  EXPECT_TRUE(lib.boards.empty());
  // A stamp left behind would speak for a file that was never written.
  EXPECT_TRUE(lib.stamps.empty());
}

TEST_F(BoardEdits, EnsureTagFindsExistingTitles) {
  Id board = new_board();
  auto first = edits::ensure_tag(lib, board, "Mood");
  ASSERT_TRUE(first);
  const auto stamp = lib.stamps.at(store::board_rel_path(board));
  fs::remove(store::board_json_path(lib.root, board));  // a write would bring it back

  // The last title is wrapped in U+3000 and U+00A0, so trimming has to know Unicode blanks
  // although case folding is ASCII only.
  for (const char* title : {"mood", " MOOD\t", "\xE3\x80\x80Mood\xC2\xA0"}) {
    auto again = edits::ensure_tag(lib, board, title);
    ASSERT_TRUE(again) << title;
    EXPECT_EQ(*again, *first) << title;
  }
  EXPECT_FALSE(fs::exists(store::board_json_path(lib.root, board)));
  EXPECT_EQ(lib.stamps.at(store::board_rel_path(board)), stamp);
  EXPECT_EQ(edits::find_board(lib, board)->tags.size(), 1u);
}

// Accented letters that differ in case stay different titles, so two tags arise.
TEST_F(BoardEdits, EnsureTagOnlyFoldsAsciiCase) {
  Id board = new_board();
  auto upper = edits::ensure_tag(lib, board, "\xC3\x89T\xC3\x89");  // ÉTÉ
  auto lower = edits::ensure_tag(lib, board, "\xC3\xA9t\xC3\xA9");  // été
  ASSERT_TRUE(upper && lower);
  EXPECT_NE(*upper, *lower);
}

TEST_F(BoardEdits, NewTagsTakeColourAndOrder) {
  Id board = new_board();
  auto a = edits::ensure_tag(lib, board, "  first ");
  ASSERT_TRUE(a);
  const Board* b = edits::find_board(lib, board);
  ASSERT_EQ(b->tags.size(), 1u);
  EXPECT_EQ(b->tags[0].title, "first");
  EXPECT_EQ(b->tags[0].color, "E8C547");
  // With no tags the largest order counts as 0, so the first tag gets 0 + 1.
  EXPECT_EQ(b->tags[0].order, 1.0);
  EXPECT_EQ(board_on_disk(board), *b);

  // Orders of existing tags decide the next one; NaN is skipped, 0 always counts.
  struct Case {
    const char* name;
    std::vector<double> orders;
    double expected_order;
  } cases[] = {
      {"one more than the largest", {3.0, 7.5, 2.0}, 8.5},
      {"only negative orders", {-4.0, -1.0}, 1.0},
      {"nan skipped", {std::nan(""), 2.0}, 3.0},
  };
  for (const auto& c : cases) {
    // A stored board is changed by copying it, editing the copy and putting it back. This touches
    // memory only; the file keeps the old tags until ensure_tag writes the board.
    Board changed = *edits::find_board(lib, board);
    changed.tags.clear();
    for (double o : c.orders)
      changed.tags.push_back(
          Tag{Id::random(), "t" + std::to_string(changed.tags.size()), "000000", o});
    lib.boards.insert_or_assign(board, Cow<Board>(changed));
    ASSERT_TRUE(edits::ensure_tag(lib, board, "new one")) << c.name;
    // The new tag is appended, so back() is the one just made. For -4 and -1 the 0 wins over both:
    // 0 + 1 = 1.
    EXPECT_EQ(edits::find_board(lib, board)->tags.back().order, c.expected_order) << c.name;
  }

  // Colours repeat after eight tags.
  Board eight = *edits::find_board(lib, board);
  eight.tags.clear();
  // All eight hold the colour 000000, so the choice cannot rest on the colours in use: the ninth
  // tag gets the first colour again and the tenth the one after it.
  for (int i = 0; i < 8; ++i)
    eight.tags.push_back(Tag{Id::random(), "t" + std::to_string(i), "000000", double(i)});
  lib.boards.insert_or_assign(board, Cow<Board>(eight));
  ASSERT_TRUE(edits::ensure_tag(lib, board, "ninth"));
  EXPECT_EQ(edits::find_board(lib, board)->tags.back().color, "E8C547");
  ASSERT_TRUE(edits::ensure_tag(lib, board, "tenth"));
  EXPECT_EQ(edits::find_board(lib, board)->tags.back().color, "D4A5E8");
}

TEST_F(BoardEdits, EnsureTagFailures) {
  auto missing = edits::ensure_tag(lib, Id::random(), "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "board not found");

  Id board = new_board();
  // A copy, not a pointer into the library, or the comparison below would set the board against
  // itself.
  const Board before = *edits::find_board(lib, board);
  const auto stamp = lib.stamps.at(store::board_rel_path(board));
  block_board_writes(board);
  EXPECT_FALSE(edits::ensure_tag(lib, board, "x"));
  // The new tag must not show in memory when its write failed, or the two would drift apart.
  EXPECT_EQ(*edits::find_board(lib, board), before);
  EXPECT_EQ(lib.stamps.at(store::board_rel_path(board)), stamp);
}
