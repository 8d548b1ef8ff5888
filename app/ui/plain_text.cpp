#include "ui/plain_text.hpp"

#include <QLabel>
#include <QTextDocument>

namespace tessarine::app {

void show_plain(QLabel* label) { label->setTextFormat(Qt::PlainText); }

QString plain_as_html(const QString& text) {
  QString escaped = text.toHtmlEscaped();
  escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return QLatin1String("<span style=\"white-space: pre-wrap\">") + escaped +
         QLatin1String("</span>");
}

// A tooltip is read as HTML when it looks like HTML, by this very test: such a text is given as
// the HTML that shows it, any other as it is.
QString plain_tooltip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

QString plain_menu_text(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  // A tab would start the column of the entry's keys.
  shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return shown;
}

}  // namespace tessarine::app
