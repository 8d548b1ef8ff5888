#pragma once
// Small view blocks shared by the pages: the page heading, plain-text tooltips and the
// translated context menu of text inputs.

#include <QString>
#include <string>

class QMenu;
class QWidget;

namespace tessarine::app {

// A title (22 px, semibold) and a secondary line (13 px, secondary text colour), aligned at their
// bottoms, 0.5 rem apart.
QWidget* page_heading(const QString& title, const QString& secondary, QWidget* parent = nullptr);

// Shows `text` as the widget's tooltip exactly as written (never read as markup).
void set_text_tooltip(QWidget* widget, const QString& text);

struct InputMenuState {
  bool editable = true;  // neither disabled nor read-only
  bool has_selection = false;
  bool masked = false;  // a password input
};
struct InputMenuEnabling {
  bool cut, copy, paste, select_all;
  bool operator==(const InputMenuEnabling&) const = default;
};
InputMenuEnabling input_menu_enabling(const InputMenuState& state);

// Appends Cut, Copy, Paste, a separator and Select All (translated) for `input` (a line edit or a
// text editor) to `menu`, each running the input's own command.
void input_context_menu(QMenu* menu, QWidget* input);

// Makes `input` show that menu as its context menu in place of Qt's own.
void install_input_context_menu(QWidget* input);

}  // namespace tessarine::app
