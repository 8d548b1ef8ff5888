#pragma once
// The drop zone around the title bar's trash button: item cards dropped on it go to the trash.

#include <QWidget>
#include <functional>
#include <vector>

#include "board/item_drag.hpp"

namespace tessarine::app {

class ToolbarButton;

class TrashDrop : public QWidget, public ItemDropTarget {
  Q_OBJECT
 public:
  using Dropped = std::function<void(std::vector<Id>)>;

  TrashDrop(Dropped dropped, QWidget* parent);

  ToolbarButton* button() const { return button_; }
  bool tinted() const { return tinted_; }

  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override;
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void set_tint(bool on);

  Dropped dropped_;
  ToolbarButton* button_;
  bool tinted_ = false;
};

}  // namespace tessarine::app
