/*
 * Supplies what a card shows besides its content: the colours of its tag dots and the count on a
 * drag label. Dragging a selected card takes the whole selection, any other card goes alone;
 * drag_ids and drag_label_count use the same test, so the label agrees with what is dragged.
 */
#include "tessarine/board/card_info.hpp"

#include <algorithm>

namespace tessarine::board {

namespace {

bool selected(const std::vector<Id>& selection, const Id& item) {
  return std::find(selection.begin(), selection.end(), item) != selection.end();
}

}  // namespace

std::vector<std::string> card_tag_colors(const Library& library, const Item& item) {
  std::vector<std::string> colors;
  const Board* board = library.board(item.board);
  if (!board) return colors;
  for (const Id& tag_id : item.tagIds) {
    // Counts colours found, not ids seen: a tag id unknown to the board uses up no dot.
    if (colors.size() == kMaxTagDots) break;
    for (const Tag& tag : board->tags) {
      if (tag.id == tag_id) {
        colors.push_back(tag.color);
        break;
      }
    }
  }
  return colors;
}

std::vector<Id> drag_ids(const std::vector<Id>& selection, const Id& item) {
  if (selected(selection, item)) return selection;
  return {item};
}

std::optional<size_t> drag_label_count(const std::vector<Id>& selection, const Id& item) {
  if (selected(selection, item) && selection.size() >= 2) return selection.size();
  return std::nullopt;
}

}  // namespace tessarine::board
