#include "sheet_text.hpp"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace tessarine::sheet {

namespace {

const TextStyle kStyles[] = {
    {26, 34, 0xFF1B1C1F, SheetWeight::Semibold},   // sheet title
    {12, 16, 0xFF6B6B72, SheetWeight::Regular},    // sheet subtitle
    {11, 15, 0xFF1B1C1F, SheetWeight::Medium},     // link title
    {9.5, 13, 0xFF6B6B72, SheetWeight::Regular},   // link host
    {12, 16, 0xFF1B1C1F, SheetWeight::Semibold},   // note title
    {10.5, 14, 0xFF44454A, SheetWeight::Regular},  // note text
    {10, 13, 0xFFFFFFFF, SheetWeight::Regular},    // picture caption
};

// No glyph of the sheet font is narrower than a tenth of its size, so a line of the rect holds
// at most this many characters; a megabyte of note text is cut before it is laid out.
qsizetype char_budget(const TextStyle& style, double width, int lines) {
  const double per_line = std::ceil(width / (0.1 * style.size)) + 16;
  return static_cast<qsizetype>(std::min(per_line * lines, 1.0e7));
}

void cut_to(QString& text, qsizetype budget) {
  if (text.size() <= budget) return;
  if (budget > 0 && text.at(budget - 1).isHighSurrogate()) --budget;
  text.truncate(budget);
  text += QChar(0x2026);  // the cut text continues: the last line shows an ellipsis
}

QTextOption wrap_option(bool wrap) {
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setUseDesignMetrics(true);
  return option;
}

// The line box is the style's line height; the glyphs sit on its bottom, above the descent.
double line_top(const QFontMetricsF& metrics, const TextStyle& style, int index) {
  return index * style.line_height + style.line_height - metrics.descent() - metrics.ascent();
}

void draw_one_line(QPainter& painter, const QString& text, const QFont& font, QPointF origin) {
  QTextLayout layout(text, font, painter.device());
  layout.setTextOption(wrap_option(false));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) line.draw(&painter, origin);
}

}  // namespace

const TextStyle& text_style(TextRole role) { return kStyles[static_cast<int>(role)]; }

double draw_text_in_rect(QPainter& painter, QString text, const TextStyle& style,
                         const QRectF& rect, int max_lines) {
  if (text.isEmpty()) return 0;
  const int lines = static_cast<int>(
      std::min<double>(std::floor((rect.height() + 0.01) / style.line_height), max_lines));
  if (lines < 1 || !(rect.width() >= 1)) return 0;

  const QFont font = sheet_font(style.size, style.weight);
  const QFontMetricsF metrics(font, painter.device());
  painter.save();
  painter.setPen(QColor::fromRgba(style.color));
  cut_to(text, char_budget(style, rect.width(), lines));

  int used = 1;
  if (lines == 1) {
    text.replace('\n', ' ').replace('\r', ' ');
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    draw_one_line(painter, shown, font, {rect.x(), rect.y() + line_top(metrics, style, 0)});
  } else {
    // QTextLayout breaks lines only at line separators.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace('\n', QChar::LineSeparator).replace('\r', QChar::LineSeparator);
    QTextLayout layout(text, font, painter.device());
    layout.setTextOption(wrap_option(true));
    layout.beginLayout();
    std::vector<QTextLine> laid;
    while (static_cast<int>(laid.size()) < lines) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(rect.width());
      line.setPosition({0, line_top(metrics, style, static_cast<int>(laid.size()))});
      laid.push_back(line);
    }
    layout.endLayout();
    if (laid.empty()) {
      painter.restore();
      return 0;
    }
    used = std::max<int>(1, static_cast<int>(laid.size()));
    const QTextLine& last = laid.back();
    const bool more = last.textStart() + last.textLength() < text.size();
    const size_t keep = more ? laid.size() - 1 : laid.size();
    for (size_t i = 0; i < keep; ++i) laid[i].draw(&painter, rect.topLeft());
    if (more) {
      // The last visible line: the rest of its paragraph, cut with an ellipsis.
      const qsizetype start = last.textStart();
      const qsizetype end = text.indexOf(QChar::LineSeparator, start);
      QString tail = text.mid(start, end < 0 ? -1 : end - start);
      if (end >= 0 && !tail.endsWith(QChar(0x2026))) tail += QChar(0x2026);
      const QString shown = metrics.elidedText(tail, Qt::ElideRight, rect.width());
      draw_one_line(painter, shown, font,
                    {rect.x(), rect.y() + line_top(metrics, style, static_cast<int>(keep))});
    }
  }
  painter.restore();
  return std::min(lines * style.line_height, std::max(style.line_height, used * style.line_height));
}

}  // namespace tessarine::sheet
