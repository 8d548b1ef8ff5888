// Start-up: from starting the process to its first painted frame, with an empty library, on an
// X server of the benchmark's own (1440 x 900), beside the same for a minimal Qt window of the
// program's size started on the same server (target: the program within 2x the minimal
// window's time; and within 300 ms). Each repetition is one fresh start; the median is the
// figure to read. The counters give the peak resident memory at the first frame and the ratio
// to a start of the minimal window made right before it, so that both meet the same load on a
// shared machine.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "program_start.hpp"

using namespace tessarine;

namespace {

bench::XServer& server() {
  static bench::XServer x;
  return x;
}

bench::ProgramStart start(const char* program, const QString& home) {
  bench::StartOptions options;
  options.program = QString::fromUtf8(program);
  options.home = home.toStdString();
  options.extra.insert("DISPLAY", QString::fromStdString(server().display()));
  options.extra.insert("QT_QPA_PLATFORM", "xcb");
  options.extra.insert("TESSARINE_DEBUG", "");
  options.time_limit_ms = 10'000;
  return bench::start_to_first_frame(options);
}

// `paired`: each start follows one of the minimal window, for the ratio.
void run(benchmark::State& state, const char* program, bool paired) {
  if (server().display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    QTemporaryDir reference_home;
    bench::ProgramStart reference;
    if (paired) reference = start(TESSARINE_MINIMAL_WINDOW, reference_home.path());
    QTemporaryDir home;
    bench::ProgramStart s = start(program, home.path());
    if (!s.painted) {
      state.SkipWithError("no first frame within 10 s");
      return;
    }
    state.SetIterationTime(s.ms / 1000);
    state.counters["peak_MB"] = s.peak_mb;
    if (reference.painted && reference.ms > 0) state.counters["x_minimal_qt"] = s.ms / reference.ms;
  }
}

void BM_StartToFirstFrame(benchmark::State& state) { run(state, TESSARINE_EXE, true); }
void BM_MinimalQtWindowToFirstFrame(benchmark::State& state) {
  run(state, TESSARINE_MINIMAL_WINDOW, false);
}

double min_of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", min_of);
BENCHMARK(BM_MinimalQtWindowToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", min_of);

BENCHMARK_MAIN();
