#pragma once
// The pieces the dialogs share: a translated text as a QString, the dialog's title line, a
// button with its element id, and the footer row with its buttons at the right.

#include <QString>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "i18n/text_id.hpp"
#include "ui/qt_text.hpp"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tessarine::app {

QLabel* dialog_title(const QString& title, QWidget* parent);
// A plain-text label that wraps, in `pixels` and a palette colour.
QLabel* dialog_text(const QString& text, int pixels, int palette_role, QWidget* parent);
QPushButton* dialog_button(const char* element_id, const QString& label, QWidget* parent);
QHBoxLayout* dialog_footer(std::initializer_list<QPushButton*> buttons);
// The buttons in rows, left-aligned, a new row whenever the next one would pass `width`: long
// translations wrap instead of being cut.
QVBoxLayout* button_rows(const std::vector<QPushButton*>& buttons, int width);

}  // namespace tessarine::app
