/*
 * Checks which board is chosen as the inbox: one titled "inbox" or the translated title passed in,
 * compared without regard to case and leaving out boards in the trash. Boards are added step by
 * step to one library, so each lookup competes with all the boards added before it.
 */
#include "tessarine/adding/inbox.hpp"

#include <gtest/gtest.h>

namespace tessarine {
namespace {

Id put(Library& lib, std::string title, bool favorite = false, bool trashed = false,
       TimeMs created = 1) {
  Board board = Board::create(std::move(title));
  board.favorite = favorite;
  board.createdAt = created;
  if (trashed) board.deletedAt = 5;
  // The id is copied out first because the board is moved into the map on the next line.
  Id id = board.id;
  lib.boards.emplace(id, std::move(board));
  return id;
}

TEST(InboxBoard, FoundByEitherTitleInTheBoardsOrder) {
  Library lib;
  EXPECT_FALSE(adding::find_inbox_board(lib, "Eingang"));
  put(lib, "Inbox ");              // a trailing blank is another title
  put(lib, "INBOX", false, true);  // in the trash
  EXPECT_FALSE(adding::find_inbox_board(lib, "Eingang"));
  const Id plain = put(lib, "INBOX", false, false, 1);
  EXPECT_EQ(adding::find_inbox_board(lib, "Eingang"), plain);
  const Id translated = put(lib, "Eingang", true);  // favourites come first
  EXPECT_EQ(adding::find_inbox_board(lib, "Eingang"), translated);
  // No board has this title, so only the "inbox" titles can match.
  EXPECT_EQ(adding::find_inbox_board(lib, "Posteingang"), plain);
  const Id older_favourite = put(lib, "inbox", true, false, 0);
  EXPECT_EQ(adding::find_inbox_board(lib, "Eingang"),
            translated);  // "eingang" sorts before "inbox"
  // Both "inbox" boards match here, and the favourite wins over the plain one.
  EXPECT_EQ(adding::find_inbox_board(lib, "Posteingang"), older_favourite);
}

}  // namespace
}  // namespace tessarine
