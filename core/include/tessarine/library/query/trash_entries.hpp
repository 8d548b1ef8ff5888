#pragma once
// The rows of the trash list: one per trashed board, then one per item in the trash on its own,
// ordered by deletion time, newest first; equal times keep boards before items.

#include <optional>
#include <string>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::query {

struct TrashEntry {
  enum class Kind { Board, Item } kind = Kind::Board;
  Id id;
  TimeMs deleted = 0;
  // Board: its title. Item: its derived title (none: the view shows its kind's fallback).
  std::optional<std::string> title;
  // Item only: its kind and its board's title (empty when the board is gone).
  ItemKind item_kind = ItemKind::Note;
  std::string board_title;
  // Board only: its items marked as trashed with it.
  size_t count = 0;
};

std::vector<TrashEntry> trash_entries(const Library& library);

}  // namespace tessarine::query
