// One frame of the main window's bookkeeping after a change of state (a click, a key, a step of
// a drag): the window's own pass (image cache epoch, the board body's list, the title bar with
// the trash count) and the whole refresh with every page that follows the workspace, in the
// item views and on the boards home, for libraries of 10,000 and 100,000 items. Painting is
// not part of it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "window_scene.hpp"

using namespace tessarine;

namespace {

struct Scene : bench::WindowScene {
  Scene(size_t items, board::MainView view) : WindowScene(items) { show(view); }
};

board::MainView view_of(int64_t arg) {
  return arg == 0 ? board::MainView::all_items() : board::MainView::boards();
}

void BM_WindowPass(benchmark::State& state) {
  Scene scene(size_t(state.range(0)), view_of(state.range(1)));
  for (auto _ : state) scene.root->render();
  state.SetLabel(state.range(1) == 0 ? "all items" : "boards home");
}

void BM_WholeRefresh(benchmark::State& state) {
  Scene scene(size_t(state.range(0)), view_of(state.range(1)));
  for (auto _ : state) {
    // What a click that changes only the selection costs the window.
    scene.ws->selection().clear_ids();
    scene.ws->notify();
    QApplication::processEvents();
  }
  state.SetLabel(state.range(1) == 0 ? "all items" : "boards home");
}

}  // namespace

BENCHMARK(BM_WindowPass)->ArgsProduct({{10'000, 100'000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRefresh)->ArgsProduct({{10'000, 100'000}, {0, 1}})->Unit(benchmark::kMicrosecond);
