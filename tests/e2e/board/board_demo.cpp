// The board views on their own in a window of 1280 x 840, for looking at them and for driving
// them with xdotool: a library of mixed cards in a temporary folder, shown as rows or as a
// canvas, light or dark. Every step, selection change and zoom is written to standard output;
// so are the window positions of the first cards once they are drawn.
//
//   board_demo [--canvas] [--dark] [--count N]

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <iostream>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/canvas_ops.hpp"
#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "harness_host.hpp"
#include "theme/apply_theme.hpp"

using namespace tessarine;
using namespace tessarine::app;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool canvas = false, dark = false;
  size_t count = 200;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--canvas") canvas = true;
    if (arg == "--dark") dark = true;
    if (arg == "--count" && i + 1 < argc) count = size_t(std::stoul(argv[++i]));
  }
  apply_theme(dark ? AppearanceChoice::Dark : AppearanceChoice::Light,
              platform::WindowAppearance::Light);

  QTemporaryDir dir;
  harness::HarnessHost host(std::filesystem::path(dir.path().toStdString()) / "library");
  host.report = [](const std::string& line) { std::cout << line << std::endl; };
  const auto boards = harness::make_demo_library(host, {count, true, true, 7});

  QWidget window;
  window.setWindowTitle(QStringLiteral("Board demo"));
  window.resize(1280, 840);
  declare_key_context(&window, kContextWorkspace);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header =
      new QLabel(canvas ? QStringLiteral("  Canvas") : QStringLiteral("  Rows"), &window);
  header->setFixedHeight(60);
  column->addWidget(header);
  auto* body = new BoardBody(host.ctl, &window);
  column->addWidget(body, 1);
  host.body = body;
  window.setFocusPolicy(Qt::StrongFocus);

  Keymap keymap;
  keymap.add(app_key_bindings());
  Dispatcher dispatcher(keymap);
  dispatcher.install();
  auto zoom = [&](float step) {
    host.ctl.zoom_by(step);
    if (auto b = canvas_board(host)) {
      std::cout << "canvas zoom " << host.views[*b].zoom << std::endl;
    } else {
      std::cout << "grid zoom " << host.zoom << std::endl;
    }
  };
  dispatcher.on_app(Command::ZoomIn, [&] { zoom(0.15f); });
  dispatcher.on_app(Command::ZoomOut, [&] { zoom(-0.15f); });
  dispatcher.on_app(Command::UndoChange, [&] { host.undo(); });

  host.show(board::MainView::board_view(canvas ? boards.canvas : boards.rows));
  window.show();
  window.setFocus();

  // Once drawn, the window positions of the first cards.
  QTimer::singleShot(800, &window, [&] {
    body->sync();
    window.repaint();
    const auto& ids = host.ctl.layout()->ids;
    for (size_t i = 0; i < std::min<size_t>(ids.size(), 12); ++i) {
      const std::string id = (canvas ? "canvas-card-" : "card-") + ids[i].str();
      if (auto r = body->element_rect(id))
        std::printf("rect %zu %s %.0f %.0f %.0f %.0f\n", i, id.c_str(), r->x(), r->y(), r->width(),
                    r->height());
    }
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}
