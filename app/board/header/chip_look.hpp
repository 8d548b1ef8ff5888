#pragma once
// How a chip of the tag filter row is measured and drawn, for the "All" and "Untagged" chips
// (widgets) and the tag chips (painted by the row): a fully rounded, framed pill holding an
// optional colour dot, a label and an optional count; the chosen chip is framed and tinted with
// the accent, a hovered one tinted lightly. A label is cut with an ellipsis when the chip is
// given less than its full width.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstddef>
#include <optional>

class QFontMetrics;
class QPainter;

namespace tessarine::app {

struct ChipContent {
  QString label;
  std::optional<QColor> dot;
  std::optional<size_t> count;
};

struct ChipLook {
  bool selected = false;
  // Dragged cards are over it: drawn as the chosen one, since that is where they would go.
  bool drag_over = false;
  bool hovered = false;
};

// The chips' font: `base` at the chips' text size.
QFont chip_font(const QFont& base);
// The width of everything but the label.
int chip_fixed_width(const QFontMetrics& metrics, const ChipContent& content);
// The size the chip asks for: its whole label shown.
QSize chip_size(const QFontMetrics& metrics, const ChipContent& content);
// The label as a chip `width` wide shows it.
QString chip_shown_label(const QFontMetrics& metrics, const ChipContent& content, int width);
// Draws the chip into `rect` with the painter's font (the chips' font).
void paint_chip(QPainter& painter, const QRect& rect, const ChipContent& content, ChipLook look);

}  // namespace tessarine::app
