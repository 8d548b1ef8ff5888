#pragma once
// What the user did on the boards home, told to its owner: the home changes nothing itself.
// The owner applies each intent (the home reads the result back through its source at its next
// sync) and also turns the pictures the home painted into the enrichment work they need.

#include <filesystem>
#include <optional>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class HomeIntents {
 public:
  virtual ~HomeIntents() = default;

  // A card clicked, or Open in its menu.
  virtual void open_board(const Id& board) = 0;
  // The card's star, or Star / Unstar in its menu.
  virtual void toggle_star(const Id& board) = 0;
  // The entries of the card's menu.
  virtual void rename_board(const Id& board) = 0;
  virtual void choose_board_emoji(const Id& board) = 0;
  virtual void export_board(const Id& board) = 0;
  virtual void trash_board(const Id& board) = 0;
  // Files from another program dropped on a board's card (they become that board's items), or
  // beside the cards (none: they go where adding puts them).
  virtual void files_dropped(const std::vector<std::filesystem::path>& paths,
                             std::optional<Id> board) = 0;
  // Cards dragged from a board and dropped on a board's card move to that board.
  virtual void items_dropped(const std::vector<Id>& items, const Id& board) = 0;
  // The preview items whose pictures a paint has just drawn, in order: those whose thumbnail,
  // size or palette is missing are to be made.
  virtual void pictures_wanted(const std::vector<Id>& items) = 0;
  // The welcome's buttons.
  virtual void new_board() = 0;
  virtual void import_library() = 0;
};

}  // namespace tessarine::app
