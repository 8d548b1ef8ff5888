/*
 * Holds one chip's content and chosen flag, and leaves both measuring and drawing to the chip_look
 * functions. A new label asks for layout and repaint, a new chosen flag for a repaint alone, as it
 * does not change the size.
 */
#include "board/header/filter_chip.hpp"

#include <QPainter>

#include "board/board_style.hpp"

namespace tessarine::app {

FilterChip::FilterChip(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The size hints and paintEvent both use this font, so the measured and the drawn label agree.
  setFont(chip_font(font()));
}

void FilterChip::set_label(const QString& label) {
  if (content_.label == label) return;
  content_.label = label;
  // The button's own text is kept equal, though painting reads content_.
  setText(label);
  updateGeometry();
  update();
}

void FilterChip::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QSize FilterChip::sizeHint() const { return chip_size(fontMetrics(), content_); }

QSize FilterChip::minimumSizeHint() const {
  // Leaves out the label, which may be cut when room is short.
  return {chip_fixed_width(fontMetrics(), content_), board_style::kChipHeight};
}

void FilterChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  // The middle flag is drag_over, false because these chips refuse dragged cards.
  paint_chip(p, rect(), content_, {selected_, false, underMouse()});
}

}  // namespace tessarine::app
