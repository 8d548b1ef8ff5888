// The edits a board card makes: star, emoji and title, each written before it is kept.

#include "tessarine/library/edits/board_card_edits.hpp"

#include <gtest/gtest.h>

#include "support/disk_library.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine {
namespace {

using fixture::DiskLibrary;

TEST(EmojiFromInput, TrimsAndKeepsAtMostFourCharacters) {
  struct Case {
    std::string typed;
    std::optional<std::string> emoji;
  };
  for (const Case& c : std::vector<Case>{
           {"  🎨🌿  ", "🎨🌿"},
           {"🍎🍐🍊🍋🍌", "🍎🍐🍊🍋"},
           {"\u3000🎨\u00a0", "🎨"},  // Unicode white space, not only ASCII
           {"", std::nullopt},
           {" \t\n", std::nullopt},
           // A flag is two scalar values: four of them keep two flags.
           {"🇩🇪🇫🇷🇯🇵", "🇩🇪🇫🇷"},
       }) {
    EXPECT_EQ(edits::emoji_from_input(c.typed), c.emoji) << c.typed;
  }
}

TEST(BoardCardEdits, WriteFirstThenKeep) {
  DiskLibrary d;
  const Id id = d.board("Plans").id;
  const TimeMs before = d.lib.board(id)->updatedAt;

  ASSERT_TRUE(edits::toggle_board_star(d.lib, id));
  EXPECT_TRUE(d.lib.board(id)->favorite);
  ASSERT_TRUE(edits::set_board_emoji(d.lib, id, " 🌿 "));
  EXPECT_EQ(d.lib.board(id)->emoji, "🌿");
  ASSERT_TRUE(edits::rename_board(d.lib, id, "Garden"));
  auto stored = format::parse_board(fixture::read_file(store::board_json_path(d.lib.root, id)));
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->favorite);
  EXPECT_EQ(stored->emoji, "🌿");
  EXPECT_EQ(stored->title, "Garden");
  EXPECT_GE(stored->updatedAt, before);

  ASSERT_TRUE(edits::set_board_emoji(d.lib, id, "   "));
  EXPECT_FALSE(d.lib.board(id)->emoji);
  ASSERT_TRUE(edits::toggle_board_star(d.lib, id));
  EXPECT_FALSE(d.lib.board(id)->favorite);

  for (Status s : {edits::toggle_board_star(d.lib, Id::random()),
                   edits::set_board_emoji(d.lib, Id::random(), "x"),
                   edits::rename_board(d.lib, Id::random(), "x")}) {
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "board not found");
  }
}

TEST(BoardCardEdits, AFailedWriteKeepsTheBoardAsItWas) {
  DiskLibrary d;
  const Id id = d.board("Plans").id;
  // The board's file cannot be replaced while a folder stands at its place.
  std::filesystem::remove(store::board_json_path(d.lib.root, id));
  std::filesystem::create_directories(store::board_json_path(d.lib.root, id) / "blocker");
  Status s = edits::toggle_board_star(d.lib, id);
  EXPECT_FALSE(s);
  EXPECT_FALSE(d.lib.board(id)->favorite);
}

}  // namespace
}  // namespace tessarine
