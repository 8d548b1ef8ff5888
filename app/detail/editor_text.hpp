#pragma once
// The texts of the detail view's inputs, read and written without changing a character.
// QPlainTextEdit::toPlainText turns a non-breaking space into a space and a line separator into
// a line feed, and QLineEdit cuts its text at 32,767 characters by default: an item opened and
// closed must not change, so every input is read and set through here. Each input also keeps
// the text an input method is still composing, so that a command or a save can commit it first.

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <string>
#include <string_view>

namespace tessarine::app {

// The text of a plain text editor exactly as its document holds it, in UTF-8.
std::string editor_text(const QPlainTextEdit& editor);
// The same text as the editor counts it (UTF-16, lines ended by a line feed).
QString editor_qtext(const QPlainTextEdit& editor);
// Replaces the editor's whole text (a leading U+FEFF kept).
void set_editor_text(QPlainTextEdit& editor, std::string_view text);

std::string line_text(const QLineEdit& input);
void set_line_text(QLineEdit& input, std::string_view text);

// The text as a QString, a leading U+FEFF kept (QString::fromUtf8 drops it).
QString exact_qstring(std::string_view utf8);

// Commits the text the input method is composing in `input`, if any: the platform's input
// method is asked first; when it does not (none is running), the composed text is committed
// as the input method would. `composing` is the input's own record, which the commit clears.
void commit_composition(QWidget* input, const QString& composing);

// An input of the view over `Base` (a line edit or a plain text editor) that keeps the text an
// input method is still composing in it.
template <typename Base>
class ComposingInput : public Base {
 public:
  using Base::Base;
  const QString& composing() const { return composing_; }
  void commit_composition() { tessarine::app::commit_composition(this, composing_); }

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override {
    composing_ = event->preeditString();
    Base::inputMethodEvent(event);
  }

 private:
  QString composing_;
};

class DetailLineEdit : public ComposingInput<QLineEdit> {
 public:
  explicit DetailLineEdit(QWidget* parent = nullptr);
};

class DetailTextEdit : public ComposingInput<QPlainTextEdit> {
 public:
  using ComposingInput<QPlainTextEdit>::ComposingInput;
};

}  // namespace tessarine::app
