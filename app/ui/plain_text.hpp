#pragma once
// Text that comes from items, boards, tags, files, pages and imports is shown exactly as it is
// written. Qt reads the text of a label or a tooltip as HTML whenever it merely looks like HTML,
// and then draws its markup and loads the pictures it names (a local file, a device, a FIFO that
// never answers); a menu entry takes an "&" for a shortcut mark. Every widget that shows such
// text takes it through these functions.

#include <QString>

class QLabel;

namespace tessarine::app {

// The label shows its text as written, whatever the text is.
void show_plain(QLabel* label);

// `text` as HTML that shows it as written, its blanks and line breaks kept: for outside text
// inside a rich text of the program's own (a notice's line height, a tooltip).
QString plain_as_html(const QString& text);

// The text of a tooltip that shows `text` as written.
QString plain_tooltip(const QString& text);

// The text of a menu entry that shows `text` as written.
QString plain_menu_text(const QString& text);

}  // namespace tessarine::app
