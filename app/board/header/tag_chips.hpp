#pragma once
// The tag chips of the tag filter row, painted: one chip per tag of the board in tag order
// ("tag-{id}"), a colour dot, the title and the item count, drawn as chip_look.hpp draws a chip.
// A board may have thousands of tags, so a chip is no widget: a chip's size is measured when
// what it shows changes, its place comes from the row's flow layout through a layout item of
// its own (so the chips wrap along with the row's widgets), and only the chips in the area to
// paint are drawn. The view lies under the row's widgets, over the whole row.
//
// A click on a chip chooses it, a secondary click asks for its menu; a chip is tinted under the
// pointer. Dragged cards over a chip give it the chosen look, and letting them go there hands
// them to the drop action with the chip's tag.

#include <QLayoutItem>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/header/chip_look.hpp"
#include "board/header/header_state.hpp"
#include "board/item_drag.hpp"

namespace tessarine::app {

class TagChips : public QWidget, public ItemDropTarget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const Id& tag)> chosen;
    std::function<void(const Id& tag, QPoint global)> menu;
    std::function<void(const Id& tag, const board::ItemDrag& drag)> dropped;
  };
  struct Chip {
    TagChipState state;
    ChipContent content;
    QSize size;  // with the whole title
    QRect rect;  // where the row placed it

    const QString& label() const { return content.label; }
    const std::optional<QColor>& dot() const { return content.dot; }
    const std::optional<size_t>& count() const { return content.count; }
    bool selected() const { return state.selected; }
    std::string element_id() const { return "tag-" + state.id.str(); }
  };

  TagChips(Actions actions, QWidget* parent);

  // Shows `tags`, measuring only the chips whose content changed. True when the number of chips
  // or the size of one changed: the row must place them again.
  bool sync(const std::vector<TagChipState>& tags);
  const std::vector<Chip>& chips() const { return chips_; }
  // The chip of `tag`, or none.
  const Chip* chip(const Id& tag) const;
  // The chip at `point`, or none.
  const Chip* chip_at(QPoint point) const;
  // The title as the chip's place lets it be drawn.
  QString shown_label(const Chip& chip) const;
  // The tag whose chip dragged cards are over now.
  const std::optional<Id>& drag_over() const { return drag_over_; }
  // The chips in view, in order.
  std::vector<const Chip*> chips_in_view() const;

  // The flow layout item of the chip at `index` (owned by whoever takes it).
  QLayoutItem* make_item(size_t index);

  bool item_drag_over(const board::ItemDrag& drag, QPoint global) override;
  void item_drag_left() override;
  void item_dropped(const board::ItemDrag& drag, QPoint global) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class Item;
  // The row placed the chip at `index` in `rect`.
  void place(size_t index, const QRect& rect);
  std::optional<size_t> index_at(QPoint point) const;
  void set_hovered(std::optional<Id> tag);
  void set_drag_over(std::optional<Id> tag);
  void repaint_chip(const std::optional<Id>& tag);

  Actions actions_;
  std::vector<Chip> chips_;
  std::optional<Id> hovered_;
  std::optional<Id> pressed_;
  std::optional<Id> drag_over_;
  // A move of chips repaints the view once, not a region per chip.
  bool moved_ = false;
};

}  // namespace tessarine::app
