// Writes a library folder for trying the program itself on a board of mixed cards: one board
// shown as rows and one as a free canvas, each with pictures of several sizes and shapes,
// Markdown notes, bookmarks and PDF documents. Prints the two boards' ids.
//
//   board_fixture LIBRARY_FOLDER [--count N]

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness_host.hpp"

using namespace tessarine;

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: board_fixture LIBRARY_FOLDER [--count N]\n");
    return 2;
  }
  size_t count = 200;
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--count") count = size_t(std::stoul(argv[i + 1]));
  }
  harness::HarnessHost host(argv[1]);
  harness::DemoOptions options;
  options.per_board = count;
  options.on_disk = true;
  const auto boards = harness::make_demo_library(host, options);
  std::printf("rows %s\ncanvas %s\n", boards.rows.str().c_str(), boards.canvas.str().c_str());
  return 0;
}
