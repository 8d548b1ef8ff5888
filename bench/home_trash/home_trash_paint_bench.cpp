// Painting the boards home with 2,000 boards and the trash list with 50,000 entries while they
// scroll (target: 8 ms per frame at the 95th percentile). Each frame is the view drawn into an
// image of the window's size after the scroll moved; the library is in memory only.
//
// Run under a real X server for the figures that count:
//   tools/with-xvfb env QT_QPA_PLATFORM=xcb build/bench/home_trash/bench_home_trash

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "home/boards_home.hpp"
#include "library_generator.hpp"
#include "main_window/pages_host.hpp"
#include "trash/trash_list.hpp"
#include "trash/trash_page.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

struct Frames {
  std::vector<double> ms;
  void report(benchmark::State& state) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) { return sorted[size_t(q * double(sorted.size() - 1))]; };
    double sum = 0;
    for (double v : sorted) sum += v;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = sorted.back();
    state.counters["mean_ms"] = sum / double(sorted.size());
    state.counters["frames"] = double(sorted.size());
  }
};

template <class Map>
std::vector<Id> ids_of(const Map& map) {
  std::vector<Id> ids;
  for (const auto& [id, record] : map) ids.push_back(id);
  return ids;
}

struct Scene {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  Workspace* ws = nullptr;
  std::unique_ptr<PagesHost> pages;  // the pages' owner, as in the window
  QImage frame{1280, 840, QImage::Format_ARGB32_Premultiplied};

  explicit Scene(Library lib) {
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data", dir.path() / "cache", {}, std::move(lib), true},
        window.get());
    pages = std::make_unique<PagesHost>(*ws);
  }
  template <class View>
  void show(View* view) {
    window->setCentralWidget(view);
    window->resize(1280, 840);
    window->show();
    QApplication::processEvents();
  }
  double paint(QWidget* view) {
    QElapsedTimer t;
    t.start();
    view->render(&frame);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    return ms;
  }
};

// Scrolls down 60 frames of `step` points and back up, `passes` times at spread-out places.
void scroll_frames(Scene& scene, QAbstractScrollArea* view, QScrollBar* bar, int step,
                   Frames& frames) {
  const int max = bar->maximum();
  for (int pass = 0; pass < 10; ++pass) {
    bar->setValue(max / 10 * pass);
    scene.paint(view);
    for (int i = 0; i < 120; ++i) {
      bar->setValue(bar->value() + (i < 60 ? step : -step));
      frames.ms.push_back(scene.paint(view));
    }
  }
}

void BM_BoardsHomeScroll2000(benchmark::State& state) {
  bench::GeneratorOptions options;
  options.items = 20'000;
  options.items_per_board = 10;  // 2,000 boards
  Scene scene(bench::make_library("/nonexistent/bench-library", options));
  Library& lib = scene.ws->library();
  for (const Id& id : ids_of(lib.boards)) {
    Board& board = lib.boards.at(id).mut();
    board.deletedAt.reset();
    board.favorite = id.str()[0] < '4';  // a quarter starred: two sections
  }
  scene.ws->library_changed();
  auto* home = new BoardsHome(*scene.pages, *scene.pages);
  scene.pages->attach(*home);
  scene.show(home);
  Frames frames;
  for (auto _ : state) scroll_frames(scene, home, home->verticalScrollBar(), 45, frames);
  state.counters["boards"] = double(home->sections().back().cards.size());
  frames.report(state);
}

void BM_TrashScroll50000(benchmark::State& state) {
  bench::GeneratorOptions options;
  options.items = 50'000;
  options.items_per_board = 100;
  Scene scene(bench::make_library("/nonexistent/bench-library", options));
  TimeMs t = 1'700'000'000'000;
  Library& lib = scene.ws->library();
  for (const Id& id : ids_of(lib.boards)) lib.boards.at(id).mut().deletedAt.reset();
  for (const Id& id : ids_of(lib.items)) {
    lib.items.at(id).mut().deletedAt = t;
    t += 1000;
  }
  scene.ws->library_changed();
  auto* page = new TrashPage(*scene.pages, *scene.pages);
  scene.pages->attach(*page);
  scene.show(page);
  Frames frames;
  for (auto _ : state)
    scroll_frames(scene, page->list(), page->list()->verticalScrollBar(), 45, frames);
  state.counters["entries"] = double(page->list()->entries().size());
  frames.report(state);
}

}  // namespace

BENCHMARK(BM_BoardsHomeScroll2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TrashScroll50000)->Unit(benchmark::kMillisecond)->Iterations(1);
