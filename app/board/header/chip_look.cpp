/*
 * Measures and paints chips: an optional dot, a label and an optional count in a rounded frame.
 * chip_fixed_width() is the shared base: chip_size() adds the full label to it, and
 * chip_shown_label() takes it from the given width to see what is left for the label. paint_chip()
 * measures with the painter's current font, so the caller must set the same font it used for
 * sizing.
 */
#include "board/header/chip_look.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "board/board_style.hpp"
#include "theme/theme_palette.hpp"
#include "ui/rem.hpp"

namespace tessarine::app {

namespace {

int padding() { return int(std::lround(rem(board_style::kChipPaddingRem))); }
int gap() { return int(std::lround(rem(board_style::kChipGapRem))); }

}  // namespace

QFont chip_font(const QFont& base) {
  QFont small = base;
  small.setPixelSize(int(std::lround(rem(board_style::kChipTextRem))));
  return small;
}

// Everything but the label. With a padding of 8, a gap of 4, a dot of 6 and a count 12 wide: 16 +
// 10 + 16 = 42.
int chip_fixed_width(const QFontMetrics& metrics, const ChipContent& content) {
  int width = 2 * padding();
  if (content.dot) width += board_style::kChipDotSize + gap();
  if (content.count) width += gap() + metrics.horizontalAdvance(QString::number(*content.count));
  return width;
}

QSize chip_size(const QFontMetrics& metrics, const ChipContent& content) {
  // The extra pixel keeps a rounded-down advance from eliding a label at its full size.
  return {chip_fixed_width(metrics, content) + metrics.horizontalAdvance(content.label) + 1,
          board_style::kChipHeight};
}

QString chip_shown_label(const QFontMetrics& metrics, const ChipContent& content, int width) {
  // A chip narrower than its fixed parts leaves room 0, never a negative width.
  const int room = std::max(0, width - chip_fixed_width(metrics, content));
  return metrics.elidedText(content.label, Qt::ElideRight, room);
}

void paint_chip(QPainter& p, const QRect& rect, const ChipContent& content, ChipLook look) {
  const Palette pal = tessarine::app::palette();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so the 1-pixel pen covers whole pixels: a height of 24 gives a frame of
  // 23 and a radius of 11.5.
  const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const double round = frame.height() / 2;
  // Selection and drag-over look alike, and both win over hover.
  const bool accent = look.selected || look.drag_over;
  p.setPen(QPen(pal.q(accent ? PaletteRole::Accent : PaletteRole::StrongBorder), 1));
  if (accent)
    p.setBrush(pal.q(PaletteRole::AccentTint));
  else if (look.hovered)
    p.setBrush(pal.q(PaletteRole::SecondSurface));
  else
    p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame, round, round);

  const QFontMetrics metrics = p.fontMetrics();
  int x = rect.x() + padding();
  if (content.dot) {
    p.setPen(Qt::NoPen);
    p.setBrush(*content.dot);
    p.drawEllipse(QRectF(x, rect.y() + (rect.height() - board_style::kChipDotSize) / 2.0,
                         board_style::kChipDotSize, board_style::kChipDotSize));
    x += board_style::kChipDotSize + gap();
  }
  const QString shown = chip_shown_label(metrics, content, rect.width());
  const int label_width = metrics.horizontalAdvance(shown);
  p.setPen(pal.q(PaletteRole::Text));
  p.drawText(QRect(x, rect.y(), label_width + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
             shown);
  if (content.count) {
    x += label_width + gap();
    p.setPen(pal.q(PaletteRole::FaintText));
    // QRect::right() is x + width - 1, so the 1 is added back to reach the true edge.
    p.drawText(QRect(x, rect.y(), rect.right() + 1 - x, rect.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::number(*content.count));
  }
  p.restore();
}

}  // namespace tessarine::app
