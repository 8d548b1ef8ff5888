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

namespace tessarine {

struct TagChipState {
  Id id;
  std::string title;
  std::string color;  // six hex digits as stored
  size_t count = 0;
  bool selected = false;
  bool operator==(const TagChipState&) const = default;
};

struct ColourSwatchState {
  ColorFamily family = ColorFamily::Red;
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
  SortOrder sort = SortOrder::Custom;

  bool tag_row = false;  // board mode and the board exists
  TagFilter tag_filter;
  std::vector<TagChipState> tags;  // in tag order

  bool colour_row = false;
  std::vector<ColourSwatchState> colours;  // in family order
  uint64_t backlog = 0;

  bool canvas() const { return layout == BoardLayout::Canvas; }
  bool operator==(const HeaderState&) const = default;
};

// The tag and colour counts of one library revision: walking every item is the costly part of
// the header, and only a library change or another board changes them.
class BoardController;

class HeaderCounts {
 public:
  // Items of the board, not in the trash, carrying each tag (search and filters aside).
  const std::unordered_map<Id, size_t, IdHash>& tag_counts(const Library& lib, uint64_t revision,
                                                           const Id& board);
  // color_family_counts of the board, or of every board.
  const std::vector<std::pair<ColorFamily, size_t>>& colour_counts(const Library& lib,
                                                                   uint64_t revision,
                                                                   const std::optional<Id>& board);

 private:
  struct Key {
    const Library* lib = nullptr;
    uint64_t revision = 0;
    std::optional<Id> board;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> tags_key_, colours_key_;
  std::unordered_map<Id, size_t, IdHash> tags_;
  std::vector<std::pair<ColorFamily, size_t>> colours_;
};

// Tag counts over the library, walked once.
std::unordered_map<Id, size_t, IdHash> count_board_tags(const Library& lib, const Id& board);

// The header's state for the window's state now; the list layout must be up to date already.
HeaderState header_state(const BoardController& board, HeaderCounts& counts);

}  // namespace tessarine
