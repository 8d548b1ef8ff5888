// Deleting a tag that 10,000 items of a 100,000-item library carry, from its chip's menu to the
// refreshed window: the board and the 10,000 item files written, the undo step recorded, the
// window brought up to date. The benchmark's (real) time is the total, until the window shows
// the result: the window waits that long. "main_thread_cpu_ms" is what the main thread itself
// computed in it, the rest being the writing threads and the disk; "process_cpu_ms" is the CPU
// time of every thread.
// Target: the main thread's own share well under a second; the total bound by the disk.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "library_generator.hpp"
#include "main_window/workspace_view.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

constexpr size_t kItems = 100000;
constexpr size_t kTagged = 10000;

double cpu_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Scene {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
  Workspace* ws = nullptr;
  WorkspaceView* root = nullptr;
  Library tagged;  // the library with the tag on kTagged items, restored before each run
  Id board;
  Id tag;

  Scene() {
    bench::GeneratorOptions options;
    options.items = kItems;
    Library lib = bench::make_library(dir.path() / "lib", options);
    // The first board with tags; its first tag goes on the first kTagged items of the map, on
    // whatever board they are.
    for (const auto& [id, b] : lib.boards) {
      if (!b->tags.empty() && !b->deletedAt) {
        board = id;
        tag = b->tags.front().id;
        break;
      }
    }
    std::vector<Item> carriers;
    for (const auto& [id, item] : lib.items) {
      if (carriers.size() == kTagged) break;
      carriers.push_back(*item);
      std::erase(carriers.back().tagIds, tag);
      carriers.back().tagIds.push_back(tag);
    }
    for (Item& item : carriers) {
      Id id = item.id;
      lib.items.insert_or_assign(id, Cow<Item>(std::move(item)));
    }
    tagged = lib;
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data", dir.path() / "cache", {}, std::move(lib), true},
        window.get());
    root = new WorkspaceView(ws, std::chrono::steady_clock::now());
    window->setCentralWidget(root);
    window->resize(1280, 840);
    window->show();
    ws->view_state().set_view(board::MainView::board_view(board));
    ws->notify();
    QApplication::processEvents();
  }

  void restore() {
    ws->library() = tagged;
    ws->clear_history();
    ws->library_changed();
    QApplication::processEvents();
  }
};

void BM_DeleteTagOn10kItems(benchmark::State& state) {
  Scene scene;
  double main_cpu = 0, process_cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.restore();
    state.ResumeTiming();
    const double main_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double process_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    scene.root->board_body()->controller().delete_tag(scene.board, scene.tag);
    QApplication::processEvents();  // the refresh that shows the result
    main_cpu += cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - main_start;
    process_cpu += cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_start;
  }
  size_t left = 0;
  for (const auto& [id, item] : scene.ws->library().items)
    left += std::find(item->tagIds.begin(), item->tagIds.end(), scene.tag) != item->tagIds.end();
  if (left != 0) state.SkipWithError("items kept the tag");
  if (scene.ws->history().undo_stack().size() != 1) state.SkipWithError("not one undo step");
  state.counters["main_thread_cpu_ms"] =
      benchmark::Counter(main_cpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["process_cpu_ms"] =
      benchmark::Counter(process_cpu * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["items_written"] = double(kTagged);
}

}  // namespace

BENCHMARK(BM_DeleteTagOn10kItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
