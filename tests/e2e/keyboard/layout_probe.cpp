// Prints the keyboard layout the platform reads at start ("layout <id> <name>") and again on
// every change it reports ("changed <id> <name>"), until standard input closes.

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "platform/platform.hpp"

using namespace tessarine;

namespace {
void print(const char* what, const platform::KeyboardLayout& layout) {
  std::printf("%s %s %s\n", what, layout.id.toUtf8().constData(), layout.name.toUtf8().constData());
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  platform::Platform platform(argc, argv);
  platform.on_keyboard_layout_change([&platform] { print("changed", platform.keyboard_layout()); });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&platform] {
    char buffer[64];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) platform.quit();
  });
  return platform.run([&platform] { print("layout", platform.keyboard_layout()); });
}
