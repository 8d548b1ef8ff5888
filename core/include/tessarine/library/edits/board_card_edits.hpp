#pragma once
// The small edits of one board that its card and the board dialogs make: star, emoji, title.
// Each writes the board's file first and replaces the record only when the write succeeded.

#include <optional>
#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"

namespace tessarine::edits {

Status toggle_board_star(Library& library, const Id& board);

// The emoji a typed text gives: trimmed of Unicode white space, at most its first 4 characters
// (scalar values); none when nothing is left.
std::optional<std::string> emoji_from_input(std::string_view typed);
// Sets the emoji `emoji_from_input` gives, or removes it. The board is written even when the
// emoji stays the same.
Status set_board_emoji(Library& library, const Id& board, std::string_view typed);

// Sets the title as given (the caller trims it and skips empty texts); written even when it is
// unchanged.
Status rename_board(Library& library, const Id& board, std::string title);

}  // namespace tessarine::edits
