/*
 * Works out where keys and commands go and which key contexts apply there. Identifiers are stored
 * on a widget as a dynamic property, and context_path reads them back along the list that
 * focus_path builds from the focus widget.
 */
#include "commands/key_context.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "commands/default_bindings.hpp"

namespace tessarine::app {

namespace {
constexpr const char* kProperty = "tessarineKeyContext";
}

void declare_key_context(QWidget* element, std::string_view identifiers) {
  QStringList ids =
      QString::fromUtf8(identifiers.data(), static_cast<qsizetype>(identifiers.size()))
          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A second declaration on the same element replaces the first.
  element->setProperty(kProperty, ids);
}

bool is_text_input(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget);
}

std::vector<QWidget*> focus_path(QWidget* focus) {
  std::vector<QWidget*> path;
  // The walk ends at the nearest window, so a dialog does not inherit the contexts of its parent
  // window. A null focus gives an empty path.
  for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget()) path.push_back(w);
  std::reverse(path.begin(), path.end());
  return path;
}

// A text input yields two levels, so indices here can run ahead of those in `path`. A window
// declaring "Workspace" that directly holds an editor declaring "Detail NoteEditor" gives three
// levels, with "TextInput" last.
ContextPath context_path(const std::vector<QWidget*>& path) {
  ContextPath out;
  out.reserve(path.size());
  for (QWidget* w : path) {
    std::vector<std::string> declared;
    for (const QString& id : w->property(kProperty).toStringList())
      declared.push_back(id.toStdString());
    out.push_back(std::move(declared));
    // The kit's input sits inside whatever the widget declares, so its editing keys win over
    // the bindings of the widget's own contexts ("Detail" on the note editor).
    if (is_text_input(w)) out.push_back({kContextTextInput});
  }
  return out;
}

QWidget* current_focus() {
  if (QWidget* w = QApplication::focusWidget()) return w;
  return QApplication::activeWindow();
}

}  // namespace tessarine::app
