#include "board/header/filter_chip.hpp"

#include <QContextMenuEvent>
#include <QPainter>
#include <cmath>

#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

FilterChip::FilterChip(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);  // repainted as the pointer comes and goes
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QFont small = font();
  small.setPixelSize(int(std::lround(rem(board_style::kChipTextRem))));
  setFont(small);
}

void FilterChip::set_tag(const std::optional<Id>& tag) {
  if (tag_ == tag) return;
  tag_ = tag;
  drag_over_ = false;
  setObjectName(tag ? QStringLiteral("tag-") + QString::fromStdString(tag->str()) : QString());
}

void FilterChip::set_label(const QString& label) {
  if (label_ == label) return;
  label_ = label;
  setText(label);
  updateGeometry();
  update();
}

void FilterChip::set_dot(const std::optional<QColor>& dot) {
  if (dot_ == dot) return;
  dot_ = dot;
  updateGeometry();
  update();
}

void FilterChip::set_count(const std::optional<size_t>& count) {
  if (count_ == count) return;
  count_ = count;
  updateGeometry();
  update();
}

void FilterChip::set_selected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

bool FilterChip::item_drag_over(const board::ItemDrag&, QPoint) {
  if (!tag_ || !drop_) return false;
  if (!drag_over_) {
    drag_over_ = true;
    update();
  }
  return true;
}

void FilterChip::item_drag_left() {
  if (!drag_over_) return;
  drag_over_ = false;
  update();
}

void FilterChip::item_dropped(const board::ItemDrag& drag, QPoint) {
  item_drag_left();
  if (tag_ && drop_) drop_(drag);
}

void FilterChip::contextMenuEvent(QContextMenuEvent* event) {
  if (!tag_ || !menu_) return;
  event->accept();
  menu_(event->globalPos());
}

int FilterChip::padding() const { return int(std::lround(rem(board_style::kChipPaddingRem))); }
int FilterChip::gap() const { return int(std::lround(rem(board_style::kChipGapRem))); }

int FilterChip::fixed_width() const {
  int width = 2 * padding();
  if (dot_) width += board_style::kChipDotSize + gap();
  if (count_) width += gap() + fontMetrics().horizontalAdvance(QString::number(*count_));
  return width;
}

QSize FilterChip::sizeHint() const {
  return {fixed_width() + fontMetrics().horizontalAdvance(label_) + 1, board_style::kChipHeight};
}

QSize FilterChip::minimumSizeHint() const { return {fixed_width(), board_style::kChipHeight}; }

QString FilterChip::shown_label() const {
  const int room = std::max(0, width() - fixed_width());
  return fontMetrics().elidedText(label_, Qt::ElideRight, room);
}

void FilterChip::paintEvent(QPaintEvent*) {
  const Palette pal = tessarine::app::palette();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double round = frame.height() / 2;
  // Cards over the chip show it as the chosen one: that is where they would go.
  const bool accent = selected_ || drag_over_;
  p.setPen(QPen(pal.q(accent ? PaletteRole::Accent : PaletteRole::StrongBorder), 1));
  if (accent)
    p.setBrush(pal.q(PaletteRole::AccentTint));
  else if (underMouse())
    p.setBrush(pal.q(PaletteRole::SecondSurface));
  else
    p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame, round, round);

  int x = padding();
  if (dot_) {
    p.setPen(Qt::NoPen);
    p.setBrush(*dot_);
    p.drawEllipse(QRectF(x, (height() - board_style::kChipDotSize) / 2.0, board_style::kChipDotSize,
                         board_style::kChipDotSize));
    x += board_style::kChipDotSize + gap();
  }
  const QString shown = shown_label();
  const int label_width = fontMetrics().horizontalAdvance(shown);
  p.setPen(pal.q(PaletteRole::Text));
  p.drawText(QRect(x, 0, label_width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
  if (count_) {
    x += label_width + gap();
    p.setPen(pal.q(PaletteRole::FaintText));
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(*count_));
  }
}

}  // namespace tessarine::app
