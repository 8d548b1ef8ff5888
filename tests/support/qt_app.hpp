#pragma once
// The one QApplication of a Qt test program, on the platform the test's environment names (the
// offscreen one under CTest). Made on first use and never deleted, so that widgets and pictures
// a test keeps in statics never outlive it. Programs whose tests need it before the first test
// runs link the shared main (qt_main.cpp), which makes it at once.

#include <QApplication>

namespace tessarine::test {

inline QApplication& qt_app() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "tessarine-test";
  static char* argv[] = {name, nullptr};
  return *new QApplication(argc, argv);
}

}  // namespace tessarine::test
