#pragma once
// The question before the trash is emptied, and the About dialog.

#include <QDialog>

namespace tessarine {

class Workspace;

// "Empty the Trash?" with "Cancel" and "Empty Trash"; confirming empties the trash.
QDialog* confirm_empty_trash(Workspace& workspace);

// The application's picture, name, version and notice line.
QDialog* open_about_dialog(QWidget* window);

}  // namespace tessarine
