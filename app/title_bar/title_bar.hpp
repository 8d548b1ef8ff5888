#pragma once
// The main window's title bar: "New Board" on the left, the view switcher in the middle, then
// the busy status, the search field, the add buttons (in the item views) and the trash with its
// drop zone on the right. It shows the workspace's state; clicks go to the window's listeners.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tessarine/base/id.hpp"

class QAction;
class QLineEdit;
class QHBoxLayout;

namespace tessarine::app {

class BusyStatus;
class ToolbarButton;
class TrashDrop;
class ViewSwitcher;
class Workspace;

class TitleBar : public QWidget {
  Q_OBJECT
 public:
  // `search` is the workspace's search input; the bar holds it from now on.
  TitleBar(QLineEdit* search, std::function<void(std::vector<Id>)> trash_dropped,
           QWidget* parent = nullptr);

  void sync(const Workspace& workspace);

  ToolbarButton* new_board() const { return new_board_; }
  ToolbarButton* add_note() const { return add_note_; }
  ToolbarButton* add_link() const { return add_link_; }
  ToolbarButton* add_images() const { return add_images_; }
  ToolbarButton* trash() const;
  TrashDrop* trash_drop() const { return trash_drop_; }
  ViewSwitcher* switcher() const { return switcher_; }
  QWidget* busy() const;
  QWidget* search_box() const { return search_box_; }

  // Where the switcher goes inside `slot` (the free room between the left and the right
  // groups) in a bar `bar_width` wide: centred on the bar when it fits there, else moved just
  // enough to stay inside the room.
  static int switcher_x(int bar_width, int switcher_width, int slot_left, int slot_right);

  // The number the trash button shows: boards and items in the trash.
  static size_t trash_count(const Workspace& workspace);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class SwitcherSlot;

  QHBoxLayout* row_;
  SwitcherSlot* slot_;
  ToolbarButton* new_board_;
  BusyStatus* busy_;
  QWidget* search_box_;
  QLineEdit* search_;
  QAction* search_icon_;
  ToolbarButton* add_note_;
  ToolbarButton* add_link_;
  ToolbarButton* add_images_;
  TrashDrop* trash_drop_;
  ViewSwitcher* switcher_;
};

}  // namespace tessarine::app
