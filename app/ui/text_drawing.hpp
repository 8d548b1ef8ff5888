#pragma once
// Text as the cards draw it: one line cut with "…", or wrapped to at most a number of lines
// with the last one cut.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tessarine::app {

// The application's font at `pixels` with `weight`.
QFont card_font(qreal pixels, QFont::Weight weight = QFont::Normal);

// One line, vertically centred in `rect`, cut with "…" when too long.
void draw_line(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
               const QColor& color, Qt::Alignment horizontal = Qt::AlignLeft);

// Wrapped at word boundaries into at most `max_lines` lines of `line_height` that fit in
// `rect`; the last shown line is cut with "…" when text remains. Returns the height used.
qreal draw_wrapped(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                   const QColor& color, int max_lines, qreal line_height);

}  // namespace tessarine::app
