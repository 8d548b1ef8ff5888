// Painting the board body: the rows view of a 10k-item board while it scrolls, and a canvas of
// 5,000 cards panned at zoom 1, 0.3 and 0.1 (targets: 8 ms per frame at the 95th percentile
// at zoom 1 and while scrolling rows, 30 ms at 0.1; memory growth at most 300 MB). Each frame is
// the body drawn into an image of the window's size after the view moved; pictures that finish
// decoding between frames are delivered as the event loop would.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/rows_view.hpp"
#include "harness_host.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

double rss_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
    std::getline(status, key);
  }
  return 0;
}

// Memory in use now, after the allocator gave back what earlier benchmarks freed: without
// that, a benchmark run after another reuses its freed memory and shows no growth at all.
double settled_rss_mb() {
  ::malloc_trim(0);
  return rss_mb();
}

struct Frames {
  std::vector<double> ms;
  void report(benchmark::State& state, double rss_before) const {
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
    state.counters["rss_growth_mb"] = rss_mb() - rss_before;
  }
};

// A window-sized body over a library made for one benchmark.
struct Scene {
  QTemporaryDir dir;
  harness::HarnessHost host{std::filesystem::path(dir.path().toStdString()) / "library"};
  harness::DemoBoards boards;
  BoardBody body{host.ctl};
  QImage frame{1280, 780, QImage::Format_ARGB32_Premultiplied};

  explicit Scene(const harness::DemoOptions& options) {
    boards = harness::make_demo_library(host, options);
    host.body = &body;
    body.resize(1280, 780);
    body.show();
  }
  double paint() {
    QElapsedTimer t;
    t.start();
    body.render(&frame);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    return ms;
  }
  // Lets every picture in view finish decoding, as after a moment of rest.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      body.render(&frame);
      host.lru.wait_for_loads();
      QApplication::processEvents();
    }
  }
};

void BM_RowsScroll10k(benchmark::State& state) {
  const double rss_before = settled_rss_mb();
  Scene scene({10'000, true, false, 7});
  scene.host.show(board::MainView::board_view(scene.boards.rows));
  scene.body.sync(1280, 840);
  scene.settle();
  Frames frames;
  for (auto _ : state) {
    // Two screens down and back, 60 frames of 45 points each way, over a stretch of the board.
    float start = 0;
    for (int pass = 0; pass < 20; ++pass) {
      for (int i = 0; i < 120; ++i) {
        const float step = i < 60 ? 45.0f : -45.0f;
        scene.host.ctl.set_grid_offset(scene.host.ctl.grid_scroll().offset + step);
        scene.body.rows()->sync();
        frames.ms.push_back(scene.paint());
      }
      start += 4000;
      scene.host.ctl.set_grid_offset(start);
      scene.body.rows()->sync();
      scene.settle();
    }
  }
  frames.report(state, rss_before);
}

void canvas_pan(benchmark::State& state, float zoom) {
  const double rss_before = settled_rss_mb();
  Scene scene({5'000, false, true, 9});
  // A square of 71 x 71 places, 256 apart: at zoom 0.1 thousands of cards are in view.
  std::vector<Id> on_canvas;
  for (const auto& [id, cow] : scene.host.lib.items)
    if (cow->board == scene.boards.canvas) on_canvas.push_back(id);
  for (size_t i = 0; i < on_canvas.size(); ++i) {
    const float x = float(i % 71) * 256, y = float(i / 71) * 256;
    scene.host.lib.items.at(on_canvas[i]).mut().canvas =
        CanvasRect{x, y, 240, 240 * (i % 3 == 0 ? 0.75f : 1.0f), int64_t(i + 1)};
  }
  scene.host.show(board::MainView::board_view(scene.boards.canvas));
  scene.host.views[scene.boards.canvas] = board::View{2000, 2000, zoom};
  scene.body.sync(1280, 840);
  scene.settle();
  Frames frames;
  for (auto _ : state) {
    for (int pass = 0; pass < 10; ++pass) {
      for (int f = 0; f < 60; ++f) {
        board::View& v = scene.host.views[scene.boards.canvas];
        v.x += (f < 30 ? 24.0f : -24.0f) / zoom;
        v.y += (f < 30 ? 6.0f : -6.0f) / zoom;
        frames.ms.push_back(scene.paint());
      }
      scene.settle();
    }
  }
  frames.report(state, rss_before);
}

void BM_Canvas5000Zoom1(benchmark::State& state) { canvas_pan(state, 1.0f); }
void BM_Canvas5000Zoom01(benchmark::State& state) { canvas_pan(state, 0.1f); }
// Between the two: some hundred cards in view, each drawn from a small picture.
void BM_Canvas5000Zoom03(benchmark::State& state) { canvas_pan(state, 0.3f); }

}  // namespace

BENCHMARK(BM_RowsScroll10k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas5000Zoom1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas5000Zoom01)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Canvas5000Zoom03)->Iterations(1)->Unit(benchmark::kMillisecond);
