#pragma once
// One chip of the tag filter row: "All", "Untagged" or a tag with its colour dot and item count.
// A fully rounded, framed pill; the chosen chip is framed and tinted with the accent. A tag's
// title is cut with an ellipsis when the chip is given less than its full width.
//
// A tag chip also takes dragged cards: while they are over it, it wears the chosen look, and
// letting them go there hands them to its drop action. A secondary click asks for its menu.
// "All" and "Untagged" take no cards and have no menu.

#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <optional>

#include "board/item_drag.hpp"
#include "tessarine/base/id.hpp"

namespace tessarine::app {

class FilterChip : public QAbstractButton, public ItemDropTarget {
  Q_OBJECT
 public:
  using DropAction = std::function<void(const board::ItemDrag& drag)>;
  using MenuAction = std::function<void(QPoint global)>;

  explicit FilterChip(QWidget* parent = nullptr);

  void set_drop_action(DropAction action) { drop_ = std::move(action); }
  void set_menu_action(MenuAction action) { menu_ = std::move(action); }
  // Whether dragged cards are over the chip now.
  bool drag_over() const { return drag_over_; }

  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override;
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

  // A tag chip ("tag-{id}"); All and Untagged chips have no tag.
  void set_tag(const std::optional<Id>& tag);
  const std::optional<Id>& tag() const { return tag_; }
  void set_label(const QString& label);
  void set_dot(const std::optional<QColor>& dot);
  void set_count(const std::optional<size_t>& count);
  void set_selected(bool selected);

  const QString& label() const { return label_; }
  const std::optional<QColor>& dot() const { return dot_; }
  const std::optional<size_t>& count() const { return count_; }
  bool selected() const { return selected_; }
  // The label as the chip's width lets it be drawn.
  QString shown_label() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int padding() const;
  int gap() const;
  int fixed_width() const;  // everything but the label

  std::optional<Id> tag_;
  QString label_;
  std::optional<QColor> dot_;
  std::optional<size_t> count_;
  bool selected_ = false;
  bool drag_over_ = false;
  DropAction drop_;
  MenuAction menu_;
};

}  // namespace tessarine::app
