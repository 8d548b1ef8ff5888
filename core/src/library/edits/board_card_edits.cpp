/*
 * Changes a board's star, emoji or title. Each edit passes a small function to change_board, which
 * applies it to a copy, saves the copy and only then replaces the board in memory, so a failed
 * save leaves the library as it was.
 */
#include "tessarine/library/edits/board_card_edits.hpp"

#include "tessarine/base/clock.hpp"
#include "tessarine/base/utf8.hpp"
#include "tessarine/library/store/files.hpp"

namespace tessarine::edits {

namespace {

template <class Change>
Status change_board(Library& library, const Id& id, Change change) {
  const Board* stored = library.board(id);
  if (!stored) return Error("board not found");
  Board board = *stored;
  change(board);
  board.updatedAt = now_ms();
  if (Status s = store::save_board(library, board); !s) return s;
  library.boards.insert_or_assign(id, Cow<Board>(std::move(board)));
  return {};
}

}  // namespace

Status toggle_board_star(Library& library, const Id& board) {
  return change_board(library, board, [](Board& b) { b.favorite = !b.favorite; });
}

std::optional<std::string> emoji_from_input(std::string_view typed) {
  std::u32string text(trim_unicode_space(std::u32string_view(utf8_decode_lossy(typed))));
  if (text.empty()) return std::nullopt;
  // The limit counts code points, not bytes. The size check matters, as resize on a shorter string
  // would pad it with null characters.
  if (text.size() > 4) text.resize(4);
  return utf8_encode(text);
}

Status set_board_emoji(Library& library, const Id& board, std::string_view typed) {
  // Blank input gives no value, which clears the board's emoji.
  std::optional<std::string> emoji = emoji_from_input(typed);
  return change_board(library, board, [&](Board& b) { b.emoji = emoji; });
}

Status rename_board(Library& library, const Id& board, std::string title) {
  return change_board(library, board, [&](Board& b) { b.title = std::move(title); });
}

}  // namespace tessarine::edits
