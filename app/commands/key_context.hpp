#pragma once
// Key contexts declared by widgets. A binding with a context applies while the focused widget or
// one of its ancestors in the same window declares that identifier.

#include <string_view>

#include "commands/keymap.hpp"

class QWidget;

namespace tessarine::app {

// Declares the blank-separated identifiers ("Detail NoteEditor") on `element`.
void declare_key_context(QWidget* element, std::string_view identifiers);

// Text inputs (line edits, text editors, spin boxes) keep their own editing keys.
bool is_text_input(const QWidget* widget);

// The widgets from the window down to `focus` (root first), and what each declares. A text input
// adds one level below its own declarations holding "TextInput".
std::vector<QWidget*> focus_path(QWidget* focus);
ContextPath context_path(const std::vector<QWidget*>& path);

// The widget keys and commands go to: the application's focus widget, else its active window.
QWidget* current_focus();

}  // namespace tessarine::app
