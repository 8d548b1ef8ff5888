#pragma once
// The seven text styles of a sheet and drawing text into a rect: word-wrapped, at a fixed line
// height, the last visible line truncated with an ellipsis when the text does not fit.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <limits>

#include "sheet_fonts.hpp"

namespace tessarine::sheet {

struct TextStyle {
  double size;         // points
  double line_height;  // points
  QRgb color;
  SheetWeight weight;
};

enum class TextRole {
  SheetTitle,
  SheetSubtitle,
  LinkTitle,
  LinkHost,
  NoteTitle,
  NoteText,
  Caption
};

const TextStyle& text_style(TextRole role);

inline constexpr int kNoLineLimit = std::numeric_limits<int>::max();

// Draws `text` in `rect` with at most `max_lines` lines; answers the height used (0 when nothing
// is drawn). With one line, line breaks become blanks and the line is cut with an ellipsis.
double draw_text_in_rect(QPainter& painter, QString text, const TextStyle& style,
                         const QRectF& rect, int max_lines);

}  // namespace tessarine::sheet
