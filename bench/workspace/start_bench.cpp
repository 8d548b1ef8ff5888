// Start-up from the snapshot: from starting the process to its first painted frame with a
// library of 100,000 and of 250,000 items whose "library-snapshot.json" is in the cache folder
// (target 1 s at 250,000),
// on an X server of the benchmark's own. The full read of the library follows in the
// background and is not part of the figure. Each repetition is one fresh start.

#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "library_generator.hpp"
#include "program_start.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"

using namespace tessarine;

namespace {

// A home with the library in its default place and the snapshot of it.
struct Home {
  bench::ScratchDir dir;
  explicit Home(size_t items) {
    bench::GeneratorOptions options;
    options.items = items;
    Library lib = bench::write_library(dir.path() / "data" / "Tessarine Library", options);
    snapshot::write_snapshot(lib, dir.path() / "cache");
  }
};

void BM_StartFromSnapshotToFirstFrame(benchmark::State& state) {
  static bench::XServer server;
  // One home per size, made when first needed.
  static std::map<int64_t, std::unique_ptr<Home>> homes;
  auto& slot = homes[state.range(0)];
  if (!slot) slot = std::make_unique<Home>(static_cast<size_t>(state.range(0)));
  const Home& home = *slot;
  if (server.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    bench::StartOptions options;
    options.program = QStringLiteral(TESSARINE_EXE);
    options.home = home.dir.path();
    options.extra.insert("DISPLAY", QString::fromStdString(server.display()));
    options.extra.insert("QT_QPA_PLATFORM", "xcb");
    options.extra.insert("TESSARINE_DEBUG", "");
    options.time_limit_ms = 20'000;
    bench::ProgramStart s = bench::start_to_first_frame(options);
    if (!s.painted) {
      state.SkipWithError("no first frame within 20 s");
      return;
    }
    if (s.log.find("Could not open") != std::string::npos)
      state.SkipWithError("the library did not open");
    state.SetIterationTime(s.ms / 1000);
    state.counters["peak_MB"] = s.peak_mb;
  }
}

}  // namespace

BENCHMARK(BM_StartFromSnapshotToFirstFrame)
    ->Arg(100'000)
    ->Arg(250'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

BENCHMARK_MAIN();
