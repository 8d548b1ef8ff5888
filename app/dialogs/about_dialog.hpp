#pragma once
// The About dialog: the application's picture, name, version and notice line.

#include <QDialog>

namespace tessarine::app {

QDialog* open_about_dialog(QWidget* window);

}  // namespace tessarine::app
