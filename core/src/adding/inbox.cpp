/*
 * Finds the first board outside the trash, in the order of `sorted_boards`, that carries the inbox
 * title or its translation.
 */
#include "tessarine/adding/inbox.hpp"

#include "tessarine/library/query/query.hpp"

namespace tessarine::adding {

namespace {

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<Id> find_inbox_board(const Library& library, std::string_view translated_title) {
  for (const Board* board : query::sorted_boards(library)) {
    if (board->in_trash()) continue;
    // The fixed title matches in any ASCII case, the translated one only byte for byte.
    if (ascii_iequals(board->title, kInboxTitle) || board->title == translated_title)
      return board->id;
  }
  return std::nullopt;
}

}  // namespace tessarine::adding
