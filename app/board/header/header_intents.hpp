#pragma once
// What the user did in the board header that is not the board's own business, told to its
// owner: going back to the boards home, renaming the board, choosing a tag or colour filter,
// making a new tag and renaming one. (The sort, the zoom, the canvas controls and the tags'
// other edits go through the board controller like the body's gestures.)

#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

class HeaderIntents {
 public:
  virtual ~HeaderIntents() = default;

  virtual void show_boards() = 0;
  // The title was double-clicked: the board's rename dialog.
  virtual void rename_board(const Id& board) = 0;
  // A tag chip, "All" or "Untagged" was clicked; the owner decides what that chooses.
  virtual void choose_tag_filter(const board::TagFilter& chosen) = 0;
  // A colour of the colour filter was clicked.
  virtual void toggle_colour_filter(query::ColorFamily family) = 0;
  // The new-tag button of the board's tag row.
  virtual void new_tag(const Id& board) = 0;
  // "Rename…" of a tag chip's menu: the tag's rename dialog.
  virtual void rename_tag(const Id& board, const Id& tag) = 0;
};

}  // namespace tessarine::app
