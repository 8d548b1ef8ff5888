#pragma once
// What the user did on the trash page, told to its owner: the page changes nothing itself.
// Each is one step "Change"; purges delete files for good, so they leave no undo step behind.

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class TrashIntents {
 public:
  virtual ~TrashIntents() = default;

  // A row's Restore.
  virtual void restore_board(const Id& board) = 0;
  virtual void restore_item(const Id& item) = 0;
  // A row's Delete Now.
  virtual void purge_board(const Id& board) = 0;
  virtual void purge_item(const Id& item) = 0;
  // Empty Trash, once its question was confirmed.
  virtual void empty_trash() = 0;
};

}  // namespace tessarine::app
