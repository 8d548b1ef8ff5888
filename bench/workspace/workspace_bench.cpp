// The workspace at 100,000 items: the periodic pass after 1,000 events for the program's own
// writes (target 15 ms), and one undoable edit from before-image to the refreshed window, All
// Items shown at 1280 x 840 (target 20 ms plus the file write, which is reported apart).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QThreadPool>
#include <chrono>
#include <memory>

#include "enrich/enrich_worker.hpp"
#include "library_generator.hpp"
#include "main_window/workspace_view.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

namespace {

constexpr size_t kItems = 100000;

// One library on disk for the whole program, shown in one window.
struct Shown {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window;
  Workspace* ws = nullptr;
  std::shared_ptr<watch::WatchChannel> channel = std::make_shared<watch::WatchChannel>();

  Shown() {
    bench::GeneratorOptions options;
    options.items = kItems;
    Library lib = bench::write_library(dir.path() / "lib", options);
    window = std::make_unique<QMainWindow>();
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data", dir.path() / "cache", {}, std::move(lib), false},
        window.get());
    ws->open_library().read_watch_events_from(channel);
    window->setCentralWidget(new WorkspaceView(ws, std::chrono::steady_clock::now()));
    window->resize(1280, 840);
    window->show();
    ws->set_view(board::MainView::all_items());
    QApplication::processEvents();
  }
};

// Made by the first benchmark that needs it, and ended by main while the application exists:
// the shown window starts background work (thumbnails of the cards in view) on the shared thread
// pool, which only the application waits for when it goes.
std::unique_ptr<Shown> the_shown;

Shown& shown() {
  if (!the_shown) the_shown = std::make_unique<Shown>();
  return *the_shown;
}

// Files whose recorded stamps equal their own: what the program's own writes leave behind.
std::vector<fs::path> own_writes(const Library& lib, size_t count) {
  std::vector<fs::path> paths;
  for (const auto& [rel, stamp] : lib.stamps) {
    if (rel.find("/items/") == std::string::npos) continue;
    paths.push_back(lib.root / rel);
    if (paths.size() == count) break;
  }
  return paths;
}

void BM_PeriodicPassAfterOwnWrites(benchmark::State& state) {
  Shown& s = shown();
  const size_t events = static_cast<size_t>(state.range(0));
  std::vector<fs::path> paths = own_writes(s.ws->library(), events);
  const uint64_t revision = s.ws->revision();
  for (auto _ : state) {
    state.PauseTiming();
    // One event per write, each naming its file, as the watcher sends them.
    for (const fs::path& p : paths) s.channel->send(watch::WatchEvent{{p}, false});
    s.ws->changes().note_snapshot_written();
    state.ResumeTiming();
    workspace_tick(*s.ws);
  }
  if (s.ws->revision() != revision) state.SkipWithError("own writes changed the library");
  state.counters["events"] = static_cast<double>(events);
}

void BM_UndoableEdit(benchmark::State& state) {
  Shown& s = shown();
  Workspace& ws = *s.ws;
  Id target;
  for (const auto& [id, item] : ws.library().items) {
    if (!item->in_trash()) {
      target = id;
      break;
    }
  }
  int n = 0;
  double write_seconds = 0;
  for (auto _ : state) {
    Status saved = ws.history().step("Rename", [&]() -> Status {
      Item item = *ws.library().item(target);
      item.title = "edited " + std::to_string(++n);
      auto write_start = std::chrono::steady_clock::now();
      Status written = store::save_item(ws.library(), item);
      write_seconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - write_start).count();
      if (!written) return written;
      ws.library().items.insert_or_assign(target, Cow<Item>(std::move(item)));
      return {};
    });
    if (!saved) {
      state.SkipWithError("write failed");
      break;
    }
    // The refresh the edit asked for, with the window's pass and its repaint.
    QApplication::processEvents();
  }
  state.counters["write_ms"] =
      benchmark::Counter(write_seconds * 1e3, benchmark::Counter::kAvgIterations);
  ws.clear_history();
}

}  // namespace

BENCHMARK(BM_PeriodicPassAfterOwnWrites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoableEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  background_pool().waitForDone();
  enrichment_pool().waitForDone();
  the_shown.reset();
  benchmark::Shutdown();
  return 0;
}
