/*
 * Draws card text with a painter and marks what does not fit with "…". Both drawing functions take
 * at most kMaxDrawnChars characters and draw nothing for empty text or a rect without width.
 * draw_wrapped lays its lines out first, to learn whether and where text is left over, and only
 * then paints them.
 */
#include "ui/text_drawing.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace tessarine::app {

namespace {

// Very long texts cost layout time for nothing: no card shows more than this many characters.
constexpr qsizetype kMaxDrawnChars = 2000;

}  // namespace

QFont card_font(qreal pixels, QFont::Weight weight) {
  QFont font = QApplication::font();
  // Qt refuses a pixel size of zero or less, so the smallest is 1; 12.6 becomes 13.
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  font.setWeight(weight);
  return font;
}

void draw_line(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
               const QColor& color, Qt::Alignment horizontal) {
  if (text.isEmpty() || rect.width() <= 0) return;
  const QFontMetricsF metrics(font);
  const QString shown = metrics.elidedText(text.left(kMaxDrawnChars), Qt::ElideRight, rect.width());
  p.setFont(font);
  p.setPen(color);
  p.drawText(rect, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

qreal draw_wrapped(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                   const QColor& color, int max_lines, qreal line_height) {
  if (text.isEmpty() || rect.width() <= 0 || max_lines <= 0) return 0;
  // Whole lines only, so line_height must be above zero: a height of 50 with lines of 20 gives 2,
  // which lowers a max_lines of 3. A rect lower than one line still gets one, trimmed by the clip.
  const int fitting = int(std::max(rect.height(), 0.0) / line_height);
  const int lines_allowed = std::min(max_lines, std::max(fitting, 1));
  const QString source = text.left(kMaxDrawnChars);
  QTextLayout layout(source, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  int shown = 0;
  int cut_at = -1;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(rect.width());
    line.setPosition(QPointF(0, shown * line_height));
    ++shown;
    if (shown == lines_allowed) {
      // Text remains after the last allowed line: its start is kept, not its end, as that whole
      // line is drawn again with the cut.
      if (line.textStart() + line.textLength() < source.size()) cut_at = line.textStart();
      break;
    }
  }
  layout.endLayout();

  p.save();
  p.setClipRect(rect, Qt::IntersectClip);
  p.setPen(color);
  p.setFont(font);
  const QFontMetricsF metrics(font);
  // Centres the font's height in the line: 20 against 16 leaves 2 above.
  const qreal baseline_pad = (line_height - metrics.height()) / 2;
  for (int i = 0; i < layout.lineCount(); ++i) {
    QTextLine line = layout.lineAt(i);
    const QPointF at(rect.left(), rect.top() + i * line_height + baseline_pad);
    if (i == layout.lineCount() - 1 && cut_at >= 0) {
      // Line breaks and runs of blanks become single blanks, as the rest goes on one line. The
      // added "…" shows the cut even when that rest fits the width.
      const QString rest = source.mid(cut_at).simplified();
      const QString cut =
          metrics.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, rect.width());
      p.drawText(QRectF(at.x(), at.y(), rect.width(), metrics.height()),
                 int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), cut);
    } else {
      // QTextLine::draw adds the line's own position, so its y is taken off here or it would count
      // twice.
      line.draw(&p, QPointF(at.x(), at.y() - line.y()));
    }
  }
  p.restore();
  return layout.lineCount() * line_height;
}

}  // namespace tessarine::app
