// Fills a home folder (as TESSARINE_HOME names it) with a library for looking at the main
// window: a rows board and a canvas board of mixed cards, saved to disk, and preferences that
// open the chosen board.
//
//   window_demo_home HOME [--count N] [--canvas] [--dark] [--boards-only]

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "harness_host.hpp"
#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::app;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);  // the pictures are drawn with QPainter
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_demo_home HOME [--count N] [--canvas] [--dark]\n");
    return 2;
  }
  const std::filesystem::path home = argv[1];
  size_t count = 40;
  bool canvas = false, dark = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--count" && i + 1 < argc) count = size_t(std::stoul(argv[++i]));
    if (arg == "--canvas") canvas = true;
    if (arg == "--dark") dark = true;
  }
  const std::filesystem::path data = home / "data";
  const std::filesystem::path root = default_library_folder(data);
  Result<Library> opened = Library::open(root);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.error().message().c_str());
    return 1;
  }
  harness::HarnessHost host(root);
  host.lib = std::move(opened).value();
  const harness::DemoBoards boards = harness::make_demo_library(host, {count, true, true, 7});
  for (const auto& [id, item] : host.lib.items) {
    if (Status saved = store::save_item(host.lib, *item); !saved) {
      std::fprintf(stderr, "%s\n", saved.error().message().c_str());
      return 1;
    }
  }
  Prefs prefs;
  prefs.lastBoard = canvas ? boards.canvas : boards.rows;
  prefs.appearance = dark ? Appearance::Dark : Appearance::Light;
  save_prefs(prefs, data);
  std::printf("%s %s\n", boards.rows.str().c_str(), boards.canvas.str().c_str());
  return 0;
}
