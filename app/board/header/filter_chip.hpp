#pragma once
// The "All" and "Untagged" chips of the tag filter row, widgets drawn as chip_look.hpp draws a
// chip (the tag chips are painted by the row: tag_chips.hpp). They take no dragged cards (cards
// let go over them go nowhere) and have no menu.

#include <QAbstractButton>
#include <QColor>
#include <optional>

#include "board/header/chip_look.hpp"
#include "board/item_drag.hpp"

namespace tessarine::app {

class FilterChip : public QAbstractButton, public ItemDropTarget {
  Q_OBJECT
 public:
  explicit FilterChip(QWidget* parent = nullptr);

  bool item_drag_over(const board::ItemDrag&, QPoint) override { return false; }
  void item_drag_left() override {}
  void item_dropped(const board::ItemDrag&, QPoint) override {}

  void set_label(const QString& label);
  void set_selected(bool selected);

  const QString& label() const { return content_.label; }
  bool selected() const { return selected_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChipContent content_;
  bool selected_ = false;
};

}  // namespace tessarine::app
