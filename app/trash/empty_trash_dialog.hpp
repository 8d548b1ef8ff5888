#pragma once
// The question before the trash is emptied.

#include <QDialog>

namespace tessarine {

class Workspace;

// "Empty the Trash?" with "Cancel" and "Empty Trash"; confirming empties the trash.
QDialog* confirm_empty_trash(Workspace& workspace);

}  // namespace tessarine
