// The main thread's share of an import at 100,000 items: its start (the copy of the library),
// and the take-over when it ends (replacing the shown library, the after-change pass, the snapshot
// handed to the reopen, the notice and the switch to the new board). The import itself and the
// reopen run in the background and are measured by the import benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <memory>

#include "library_generator.hpp"
#include "library_io/import_run.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;

namespace {

constexpr size_t kItems = 100000;

QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "bench_transfer";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

struct Shown {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window;
  Workspace* ws = nullptr;

  Shown() {
    qt_app();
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

Shown& shown() {
  static Shown s;
  return s;
}

// What start_import does on the main thread; the import itself fails at once in the background.
void BM_StartImport(benchmark::State& state) {
  Shown& s = shown();
  const std::filesystem::path missing = s.dir.path() / "missing.moodboard";
  for (auto _ : state) {
    start_import(*s.ws, missing);
    state.PauseTiming();
    while (s.ws->busy_status) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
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

BENCHMARK_MAIN();
