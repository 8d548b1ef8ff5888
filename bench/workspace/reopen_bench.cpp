// The reopen that follows a start from the snapshot, at 100,000 and 250,000 items: the time the
// main thread spends when the reopened library takes the shown one's place, up to the window's
// refresh and repaint that follow (boards home shown, 1280 x 840). No file changed since the
// snapshot, so the target is what a change of nothing costs: a few milliseconds, whatever the
// library's size. The reopen's reading of the folder runs on a background thread in the program
// and is not timed here.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <map>
#include <memory>

#include "library_generator.hpp"
#include "main_window/workspace_view.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/share_unchanged.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// A library on disk shown as a start from its snapshot shows it.
struct Started {
  bench::ScratchDir dir;
  std::filesystem::path root = dir.path() / "lib";
  std::unique_ptr<QMainWindow> window;
  Workspace* ws = nullptr;

  explicit Started(size_t items) {
    bench::GeneratorOptions options;
    options.items = items;
    snapshot::write_snapshot(bench::write_library(root, options), dir.path() / "cache");
    std::optional<Snapshot> snap = snapshot::load_snapshot(dir.path() / "cache");
    std::optional<Library> shown =
        snap ? snapshot::library_from_snapshot(std::move(*snap), root) : std::nullopt;
    if (!shown) std::abort();
    window = std::make_unique<QMainWindow>();
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data", dir.path() / "cache", {}, std::move(*shown), true},
        window.get());
    window->setCentralWidget(new WorkspaceView(ws, std::chrono::steady_clock::now()));
    window->resize(1280, 840);
    window->show();
    QApplication::processEvents();
  }

  // The background half of the reopen, as the program runs it on its thread.
  std::pair<Result<Library>, StampMap> reopen() const {
    Library at_start = ws->library();
    const Snapshot snapshot = snapshot::build_snapshot(at_start);
    Result<Library> reopened = Library::open(at_start.root, &snapshot);
    if (reopened) store::share_unchanged(*reopened, at_start);
    return {std::move(reopened), at_start.stamps};
  }
};

std::map<int64_t, std::unique_ptr<Started>> started;

void BM_ReopenAfterStartFromSnapshot(benchmark::State& state) {
  auto& slot = started[state.range(0)];
  if (!slot) {
    slot = std::make_unique<Started>(static_cast<size_t>(state.range(0)));
    // The first reopen also purges the generated library's expired trash: not what is timed.
    auto [reopened, stamps] = slot->reopen();
    slot->ws->apply_rescan(std::move(reopened), stamps);
    QApplication::processEvents();
  }
  Workspace& ws = *slot->ws;
  for (auto _ : state) {
    auto [reopened, stamps] = slot->reopen();
    if (!reopened) {
      state.SkipWithError("the reopen failed");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    ws.apply_rescan(std::move(reopened), stamps);
    QApplication::processEvents();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["items"] = static_cast<double>(ws.library().items.size());
}

}  // namespace

BENCHMARK(BM_ReopenAfterStartFromSnapshot)
    ->Arg(100'000)
    ->Arg(250'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  background_pool().waitForDone();
  started.clear();
  benchmark::Shutdown();
  return 0;
}
