/*
 * Keeps one record per tag and does the placing, painting and hit testing that child widgets would
 * otherwise do. sync measures chips and tells the row when to lay them out again; the row's layout
 * items then call place, and painting and the pointer work from the rectangles stored there. The
 * lookups use binary search, so chips must be placed in the order of chips_, line below line.
 * Hover, press and drag state is held as tag ids, so it still fits after a sync shifts the chips.
 */
#include "board/header/tag_chips.hpp"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "board/board_style.hpp"
#include "theme/color.hpp"
#include "ui/qt_text.hpp"

namespace tessarine::app {

// A chip as an item of the row's flow layout: its size as measured, its place handed back.
class TagChips::Item : public QLayoutItem {
 public:
  // Holds an index, not a pointer, because chips_ may reallocate as it grows; the item must not be
  // used once its index is past the end.
  Item(TagChips& chips, size_t index) : chips_(chips), index_(index) {}

  QSize sizeHint() const override { return chips_.chips_[index_].size; }
  QSize minimumSize() const override {
    return {chip_fixed_width(chips_.fontMetrics(), chips_.chips_[index_].content),
            board_style::kChipHeight};
  }
  QSize maximumSize() const override { return sizeHint(); }
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override { chips_.place(index_, rect); }
  QRect geometry() const override { return chips_.chips_[index_].rect; }
  bool isEmpty() const override { return false; }

 private:
  TagChips& chips_;
  size_t index_;
};

TagChips::TagChips(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("tag-chips"));
  setMouseTracking(true);
  setFont(chip_font(font()));
}

bool TagChips::sync(const std::vector<TagChipState>& tags) {
  bool resized = chips_.size() != tags.size();
  if (chips_.size() > tags.size()) {
    chips_.resize(tags.size());
    update();
  }
  const QFontMetrics metrics = fontMetrics();
  for (size_t i = 0; i < tags.size(); ++i) {
    const TagChipState& tag = tags[i];
    if (i == chips_.size()) {
      chips_.push_back({tag, {}, {}, {}});
    } else {
      Chip& chip = chips_[i];
      // An empty size means the chip was never measured, so equal state alone does not let it be
      // skipped.
      if (chip.state == tag && !chip.size.isEmpty()) continue;
      const bool same_content = chip.state.title == tag.title && chip.state.color == tag.color &&
                                chip.state.count == tag.count && !chip.size.isEmpty();
      chip.state = tag;
      update(chip.rect);
      // Choosing a tag changes only `selected`: the chip is repainted in its old place and the row
      // need not lay out again. A count going from 9 to 10 goes on to be measured.
      if (same_content) continue;
    }
    Chip& chip = chips_[i];
    chip.content = {qstr(tag.title), to_qcolor(parse_hex_color(tag.color)), tag.count};
    const QSize size = chip_size(metrics, chip.content);
    resized = resized || size != chip.size;
    chip.size = size;
  }
  if (hovered_ && !chip(*hovered_)) hovered_.reset();
  if (drag_over_ && !chip(*drag_over_)) drag_over_.reset();
  return resized;
}

const TagChips::Chip* TagChips::chip(const Id& tag) const {
  for (const Chip& c : chips_)
    if (c.state.id == tag) return &c;
  return nullptr;
}

std::optional<size_t> TagChips::index_at(QPoint point) const {
  // The chips run in reading order, a line below the one before.
  auto it = std::partition_point(chips_.begin(), chips_.end(),
                                 [&](const Chip& c) { return c.rect.bottom() < point.y(); });
  // QRect::bottom() is the last row inside, so a chip at top 10 with height 20 ends at 29 and a
  // point at y 30 skips it. The walk stops at the first chip that starts below the point.
  for (; it != chips_.end() && it->rect.top() <= point.y(); ++it)
    if (it->rect.contains(point)) return size_t(it - chips_.begin());
  return std::nullopt;
}

const TagChips::Chip* TagChips::chip_at(QPoint point) const {
  const std::optional<size_t> index = index_at(point);
  return index ? &chips_[*index] : nullptr;
}

QString TagChips::shown_label(const Chip& chip) const {
  return chip_shown_label(fontMetrics(), chip.content, chip.rect.width());
}

std::vector<const TagChips::Chip*> TagChips::chips_in_view() const {
  // Clipped by the parents, so in a scrolled row this is the part that shows; for a hidden view it
  // is empty. The pointers returned may dangle after the next sync.
  const QRect view = visibleRegion().boundingRect();
  std::vector<const Chip*> out;
  if (view.isEmpty()) return out;
  auto it = std::partition_point(chips_.begin(), chips_.end(),
                                 [&](const Chip& c) { return c.rect.bottom() < view.top(); });
  for (; it != chips_.end() && it->rect.top() <= view.bottom(); ++it)
    if (it->rect.intersects(view)) out.push_back(&*it);
  return out;
}

QLayoutItem* TagChips::make_item(size_t index) { return new Item(*this, index); }

void TagChips::place(size_t index, const QRect& rect) {
  Chip& chip = chips_[index];
  if (chip.rect == rect) return;
  chip.rect = rect;
  // The first move since the last paint asks for a repaint of the whole view, which covers the
  // rest, so 2000 moved chips cost one update; paintEvent arms the flag again.
  if (!moved_) {
    moved_ = true;
    update();
  }
}

void TagChips::paintEvent(QPaintEvent* event) {
  moved_ = false;
  QPainter p(this);
  p.setFont(font());
  const QRect area = event->rect();
  auto it = std::partition_point(chips_.begin(), chips_.end(),
                                 [&](const Chip& c) { return c.rect.bottom() < area.top(); });
  for (; it != chips_.end() && it->rect.top() <= area.bottom(); ++it) {
    if (!it->rect.intersects(area)) continue;
    const Id& id = it->state.id;
    paint_chip(p, it->rect, it->content, {it->state.selected, drag_over_ == id, hovered_ == id});
  }
}

void TagChips::repaint_chip(const std::optional<Id>& tag) {
  if (!tag) return;
  if (const Chip* c = chip(*tag)) update(c->rect);
}

void TagChips::set_hovered(std::optional<Id> tag) {
  if (hovered_ == tag) return;
  repaint_chip(hovered_);
  hovered_ = tag;
  repaint_chip(hovered_);
  if (hovered_)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TagChips::set_drag_over(std::optional<Id> tag) {
  if (drag_over_ == tag) return;
  repaint_chip(drag_over_);
  drag_over_ = tag;
  repaint_chip(drag_over_);
}

void TagChips::mouseMoveEvent(QMouseEvent* event) {
  const Chip* c = chip_at(event->position().toPoint());
  set_hovered(c ? std::optional<Id>(c->state.id) : std::nullopt);
  QWidget::mouseMoveEvent(event);
}

void TagChips::leaveEvent(QEvent* event) {
  set_hovered(std::nullopt);
  QWidget::leaveEvent(event);
}

void TagChips::mousePressEvent(QMouseEvent* event) {
  const Chip* c = chip_at(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !c) {
    // Ignored presses pass on to the parent, so the space between chips does not swallow clicks.
    event->ignore();
    return;
  }
  pressed_ = c->state.id;
  event->accept();
}

void TagChips::mouseReleaseEvent(QMouseEvent* event) {
  // Taken out before any return, so a press never outlives its release. A press on one chip let go
  // on another, or one begun outside the chips, chooses nothing.
  const std::optional<Id> pressed = std::exchange(pressed_, std::nullopt);
  const Chip* c = chip_at(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !c || c->state.id != pressed) {
    event->ignore();
    return;
  }
  event->accept();
  if (actions_.chosen) actions_.chosen(*pressed);
}

void TagChips::contextMenuEvent(QContextMenuEvent* event) {
  const Chip* c = chip_at(event->pos());
  if (!c || !actions_.menu) {
    event->ignore();
    return;
  }
  event->accept();
  const Id tag = c->state.id;  // the menu's edits may change the chips
  actions_.menu(tag, event->globalPos());
}

bool TagChips::item_drag_over(const board::ItemDrag&, QPoint global) {
  // Without a drop action no chip lights up and the drag is refused.
  const Chip* c = actions_.dropped ? chip_at(mapFromGlobal(global)) : nullptr;
  set_drag_over(c ? std::optional<Id>(c->state.id) : std::nullopt);
  return c != nullptr;
}

void TagChips::item_drag_left() { set_drag_over(std::nullopt); }

void TagChips::item_dropped(const board::ItemDrag& drag, QPoint global) {
  item_drag_left();
  // Looked up afresh from the drop point, not taken from the highlight just cleared.
  const Chip* c = chip_at(mapFromGlobal(global));
  if (!c || !actions_.dropped) return;
  const Id tag = c->state.id;  // the drop's edit changes the chips
  actions_.dropped(tag, drag);
}

}  // namespace tessarine::app
