#pragma once
// The About dialog: the application's picture, name, version and notice line.

#include <QDialog>

namespace tessarine {

QDialog* open_about_dialog(QWidget* window);

}  // namespace tessarine
