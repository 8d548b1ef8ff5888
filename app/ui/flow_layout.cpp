/*
 * Gathers the items into lines in a single pass, arrange(), which only measures for
 * heightForWidth() and also places the items for setGeometry(), so both wrap at the same points.
 * The items stay in one ordered list that the layout owns, and taking or moving one calls
 * invalidate() so that Qt asks for the sizes again. Items that report themselves empty, such as
 * hidden widgets, take up neither room nor a gap.
 */
#include "ui/flow_layout.hpp"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace tessarine::app {

FlowLayout::FlowLayout(QWidget* parent, int gap, FlowStyle style)
    : QLayout(parent), gap_(gap), style_(style) {
  setContentsMargins(0, 0, 0, 0);
}

// Qt leaves deleting the items to the layout subclass; takeAt() answers null once the list is
// empty, which ends the loop.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

void FlowLayout::move_item(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= items_.size() || to >= items_.size()) return;
  items_.move(from, to);
  invalidate();
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
  if (style_.widest_item_hint) return minimumSize();
  // One line of everything: the width the row would like; the height follows the width given.
  int width = 0, height = 0, shown = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    width += hint.width() + (shown++ ? gap_ : 0);
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
  const QMargins m = contentsMargins();
  if (style_.widest_item_hint) {
    QSize widest;
    for (QLayoutItem* item : items_)
      if (!item->isEmpty()) widest = widest.expandedTo(item->minimumSize());
    return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  // The width asks for the margins alone, so a parent may narrow the row until it wraps; the
  // height covers one line of the tallest item.
  int height = 0;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) height = std::max(height, item->sizeHint().height());
  return {m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int line_width = std::max(0, area.width());
  struct Placed {
    QLayoutItem* item;
    QSize size;
    int x;
  };
  std::vector<Placed> line;
  int y = area.y();
  int x = area.x();
  int line_height = 0;
  auto finish_line = [&] {
    if (apply) {
      for (const Placed& p : line)
        p.item->setGeometry(QRect(
            QPoint(p.x, style_.top_aligned ? y : y + (line_height - p.size.height()) / 2), p.size));
    }
    line.clear();
  };
  bool first_line = true;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    size.setWidth(std::min(size.width(), line_width));
    // With a gap of 8 and a line of 100, widths 40 and 50 fit (48 + 50 = 98), but a following 30
    // would start at 106 and wraps. The line must be finished before y and line_height change,
    // since finish_line reads both by reference.
    if (!line.empty() && x + size.width() > area.x() + line_width) {
      finish_line();
      y += line_height + gap_;
      x = area.x();
      line_height = 0;
    }
    first_line = false;
    line.push_back({item, size, x});
    x += size.width() + gap_;
    line_height = std::max(line_height, size.height());
  }
  finish_line();
  // With nothing to show the height is 0, without even the margins.
  if (first_line) return 0;
  const QMargins m = contentsMargins();
  return y + line_height - rect.y() + m.bottom();
}

}  // namespace tessarine::app
