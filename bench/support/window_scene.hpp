#pragma once
// The whole main window over a generated library, shown at 1280 x 840 with the given view, for
// benchmarks of what the window does per frame.

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <memory>

#include "library_generator.hpp"
#include "main_window/workspace_view.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::bench {

struct WindowScene {
  ScratchDir dir;
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  app::Workspace* ws = nullptr;
  app::WorkspaceView* root = nullptr;

  explicit WindowScene(size_t items) {
    GeneratorOptions options;
    options.items = items;
    ws = new app::Workspace(app::WorkspaceSetup{dir.path() / "data",
                                                dir.path() / "cache",
                                                {},
                                                make_library("/nonexistent/bench-library", options),
                                                true},
                            window.get());
    root = new app::WorkspaceView(ws, std::chrono::steady_clock::now());
    window->setCentralWidget(root);
    window->resize(1280, 840);
    window->show();
  }

  void show(board::MainView view) {
    ws->view_state().set_view(view);
    ws->notify();
    QApplication::processEvents();
  }
};

}  // namespace tessarine::bench
