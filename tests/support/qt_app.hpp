#pragma once
// One QApplication for a whole test program (the tests run on the offscreen platform).

#include <QApplication>

namespace tessarine::test {

inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tessarine::test
