#pragma once
// The board that receives new items when no board is shown or named: the first board, in the
// boards order, titled "Inbox" (any ASCII case) or exactly the current language's word for it.

#include <optional>
#include <string_view>

#include "tessarine/library/model/model.hpp"

namespace tessarine::adding {

inline constexpr std::string_view kInboxTitle = "Inbox";

// Boards in the trash are not looked at.
std::optional<Id> find_inbox_board(const Library& library, std::string_view translated_title);

}  // namespace tessarine::adding
