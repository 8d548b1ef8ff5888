// The main thread's share of an import at 100,000 items: its start (the copy of the library),
// and the take-over when it ends (replacing the shown library, the after-change pass, the snapshot
// handed to the reopen, the notice and the switch to the new board). The import itself and the
// reopen run in the background and are measured by the import benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QThreadPool>
#include <memory>

#include "enrich/enrich_worker.hpp"
#include "library_generator.hpp"
#include "library_io/import_run.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

constexpr size_t kItems = 100000;

struct Shown {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window;
  Workspace* ws = nullptr;

  Shown() {
    bench::GeneratorOptions options;
    options.items = kItems;
    Library lib = bench::write_library(dir.path() / "lib", options);
    window = std::make_unique<QMainWindow>();
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data",
                       dir.path() / "cache",
                       {},
                       std::move(lib),
                       false,
                       // The reopen after the take-over runs in the background; here it ends
                       // at once.
                       [](const std::filesystem::path&, const Snapshot*) -> Result<Library> {
                         return Error("not reopened in the benchmark");
                       }},
        window.get());
  }
};

// Made by the first benchmark that needs it, and ended by main while the application exists.
std::unique_ptr<Shown> the_shown;

Shown& shown() {
  if (!the_shown) the_shown = std::make_unique<Shown>();
  return *the_shown;
}

// Each take-over starts a reopen of 100,000 items on the background pool, and the last ones
// are still running when the benchmarks end. Only the application object waits for that pool
// when it goes, so it must go before the process ends: a worker still running while the
// program's static objects are destroyed crashed the program at its end, which also left the
// scratch library behind.
void end_shown() {
  if (!the_shown) return;
  while (the_shown->ws->enrichment().busy_status())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  background_pool().waitForDone();
  enrichment_pool().waitForDone();
  QCoreApplication::processEvents();
  the_shown.reset();
}

// What start_import does on the main thread; the import itself fails at once in the background.
void BM_StartImport(benchmark::State& state) {
  Shown& s = shown();
  const std::filesystem::path missing = s.dir.path() / "missing.moodboard";
  for (auto _ : state) {
    start_import(*s.ws, missing);
    state.PauseTiming();
    while (s.ws->enrichment().busy_status())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartImport)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TakeOverImport(benchmark::State& state) {
  Shown& s = shown();
  for (auto _ : state) {
    state.PauseTiming();
    ImportOutcome outcome{s.ws->library(), import::ImportReport{{}, 1, 0}};
    Board board = Board::create("Imported");
    outcome.library.boards.emplace(board.id, Cow<Board>(std::move(board)));
    StampMap stamps = s.ws->library().stamps;
    state.ResumeTiming();
    apply_import_result(*s.ws, std::move(outcome), stamps);
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["items"] = static_cast<double>(s.ws->library().items.size());
}
BENCHMARK(BM_TakeOverImport)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  end_shown();
  benchmark::Shutdown();
  return 0;
}
