#pragma once
// What the user did in the board views, told to their owner: the views change nothing of the
// window's state themselves. The owner applies each intent at once (the views read the result
// back through their source within the same gesture) and repaints after notify().

#include <QPoint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/board/canvas_view.hpp"
#include "tessarine/library/query/query.hpp"

namespace tessarine::app {

// The buttons of the empty states, each the action of the command of the same purpose.
enum class EmptyStateAction { AddImages, AddLink, NewNote, NewBoard, Import };

class BoardIntents {
 public:
  virtual ~BoardIntents() = default;

  // What the views show changed (a gesture went on, a view was measured): one coalesced
  // refresh and frame follow.
  virtual void notify() = 0;
  // The selection is now `ids`, extended from `anchor`.
  virtual void select(std::vector<Id> ids, std::optional<Id> anchor) = 0;
  // An item was opened (a double click).
  virtual void open_item(const Id& item) = 0;
  // The menu of an item's card, asked for at a point of the screen.
  virtual void item_menu(const Id& item, const std::string& element_id, QPoint global) = 0;
  // Files from another program were dropped on the shown board (else the Inbox); on a canvas
  // board `canvas_point` is where, in canvas units.
  virtual void files_dropped(const std::vector<std::filesystem::path>& paths,
                             std::optional<Point> canvas_point) = 0;
  // A canvas board's view (pan and zoom) changed, or is forgotten (none). Written by the
  // periodic pass.
  virtual void set_canvas_view(const Id& board, std::optional<board::View> view) = 0;
  // The grid zoom or the sort changed; both are saved at once.
  virtual void set_grid_zoom(float zoom) = 0;
  virtual void set_sort(query::SortOrder order) = 0;
  virtual void empty_state_action(EmptyStateAction action) = 0;
  // A press in the views takes the keyboard focus to the window's content.
  virtual void focus_content() = 0;
};

}  // namespace tessarine::app
