#pragma once
// The question before the trash is emptied.

#include <QDialog>
#include <functional>

namespace tessarine::app {

// "Empty the Trash?" with "Cancel" and "Empty Trash", on `window`; confirming runs `confirmed`
// while `asker` (the page that asked) still exists.
QDialog* confirm_empty_trash(QWidget* window, std::function<void()> confirmed, QObject* asker);

}  // namespace tessarine::app
