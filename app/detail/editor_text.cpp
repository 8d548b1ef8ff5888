#include "detail/editor_text.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTextDocument>
#include <limits>

#include "tessarine/text/utf16_positions.hpp"

namespace tessarine::app {

QString exact_qstring(std::string_view utf8) {
  const std::u16string wide = text::to_utf16(utf8);
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString editor_qtext(const QPlainTextEdit& editor) {
  // The raw text separates blocks with U+2029 and keeps every other character as typed.
  QString raw = editor.document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw;
}

std::string editor_text(const QPlainTextEdit& editor) { return editor_qtext(editor).toStdString(); }

void set_editor_text(QPlainTextEdit& editor, std::string_view text) {
  editor.setPlainText(exact_qstring(text));
}

std::string line_text(const QLineEdit& input) { return input.text().toStdString(); }

void set_line_text(QLineEdit& input, std::string_view text) { input.setText(exact_qstring(text)); }

void commit_composition(QWidget* input, const QString& composing) {
  if (composing.isEmpty()) return;
  QGuiApplication::inputMethod()->commit();
  // `composing` is the input's own record: still set, no input method took the request.
  if (composing.isEmpty()) return;
  QInputMethodEvent commit;
  commit.setCommitString(QString(composing));
  QCoreApplication::sendEvent(input, &commit);
}

DetailLineEdit::DetailLineEdit(QWidget* parent) : ComposingInput<QLineEdit>(parent) {
  // Links imported as data: addresses run far past the default cap.
  setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace tessarine::app
