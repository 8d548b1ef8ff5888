/*
 * Lays its items out from left to right and starts a new line when the next one would pass the
 * right edge. Measuring and placing share arrange, so the height promised by heightForWidth
 * matches what setGeometry does with the same width.
 */
#include "detail/flow_row.hpp"

#include <QWidget>
#include <algorithm>

namespace tessarine::app {

FlowRow::FlowRow(QWidget* parent, int gap) : QLayout(parent), gap_(gap) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not their widgets. takeAt returns null once the list is empty,
// which ends the loop.
FlowRow::~FlowRow() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowRow::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Large enough for the biggest single item; the height of several lines comes from heightForWidth.
QSize FlowRow::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

void FlowRow::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// With a gap of 6, a width of 100 and items 40, 40 and 30 wide and 24 high, x goes 0, 46, 92. The
// third would end at 122, so it moves to y 30 and the result is 54.
int FlowRow::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int line = 0;
  for (QLayoutItem* item : items_) {
    // A hidden widget takes neither width nor gap.
    if (item->widget() && item->widget()->isHidden()) continue;
    const QSize hint = item->sizeHint();
    // The first item of a line stays there even when wider than the row, which avoids an empty
    // line above it. QRect::right() is one less than the edge, hence the added 1.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += line + gap_;
      line = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap_;
    line = std::max(line, hint.height());
  }
  return y + line - rect.y();
}

}  // namespace tessarine::app
