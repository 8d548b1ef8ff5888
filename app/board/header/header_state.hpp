#pragma once
// Everything the board header shows, read from the window's state in one go. The header
// compares it with what it shows and touches its widgets only when something differs, so a
// frame for a pointer move or a scroll step costs one comparison.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/board_source.hpp"
#include "i18n/language.hpp"

namespace tessarine::app {

struct TagChipState {
  Id id;
  std::string title;
  std::string color;  // six hex digits as stored
  size_t count = 0;
  bool selected = false;
  bool operator==(const TagChipState&) const = default;
};

struct ColourSwatchState {
  query::ColorFamily family = query::ColorFamily::Red;
  size_t count = 0;
  bool selected = false;
  bool operator==(const ColourSwatchState&) const = default;
};

struct HeaderState {
  Language language = Language::English;
  bool board_mode = false;
  std::optional<Id> board;            // the shown board's id, in board mode
  std::optional<BoardLayout> layout;  // known layout: board mode and the board exists
  std::string title;
  std::optional<std::string> emoji;
  std::string count;
  std::string zoom;  // canvas header only
  query::SortOrder sort = query::SortOrder::Custom;

  bool tag_row = false;  // board mode and the board exists
  board::TagFilter tag_filter;
  std::vector<TagChipState> tags;  // in tag order

  bool colour_row = false;
  std::vector<ColourSwatchState> colours;  // in family order
  uint64_t backlog = 0;

  bool canvas() const { return layout == BoardLayout::Canvas; }
  bool operator==(const HeaderState&) const = default;
};

class BoardController;

// The header's state for the window's state now; the list layout must be up to date already.
HeaderState header_state(const BoardController& board);

}  // namespace tessarine::app
