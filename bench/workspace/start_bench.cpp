// Start-up from the snapshot: from starting the process to its first painted frame with a
// library of 100,000 and of 250,000 items whose "library-snapshot.json" is in the cache folder
// (target 1 s at 250,000), on an X server of the benchmark's own. The full read of the library
// follows in the background and is not part of the figure. Each repetition is one fresh start;
// the median is the figure to read, and it means little without the machine's load beside it.
//
// The figure is what a user waits for: from the exec of the program (its dynamic linking and
// the toolkit's start included) to the line the program writes once its first frame, showing
// the library, has been flushed to the X server.
//
// Pair mode compares two builds on a shared machine, where figures taken minutes apart meet
// different loads: with TESSARINE_START_OLD and TESSARINE_START_NEW naming two executables,
// BM_StartPair starts both on the same home in turns (TESSARINE_START_PAIRS turns, 15 unless
// given; the order swapped each turn), prints each pair as it comes and the medians of both
// with the number of turns the new one was faster:
//
//   TESSARINE_START_OLD=/tmp/old TESSARINE_START_NEW=build/tessarine \
//     bench_workspace_start --benchmark_filter=Pair/250000
//
// Each pair is printed with the machine's load average of the last minute. The snapshot is in
// the page cache, as it is when the program was closed a while ago; with TESSARINE_START_COLD=1
// it is dropped from the cache before every start, as after the computer was started (the
// program's own files and the toolkit's stay cached, as a desktop that runs Qt programs has
// them).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "library_generator.hpp"
#include "program_start.hpp"
#include "sample_stats.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"

using namespace tessarine;
using bench::median;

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

// One home per size, made when first needed.
const Home& home_of(int64_t items) {
  static std::map<int64_t, std::unique_ptr<Home>> homes;
  auto& slot = homes[items];
  if (!slot) slot = std::make_unique<Home>(static_cast<size_t>(items));
  return *slot;
}

bench::XServer& server() {
  static bench::XServer x;
  return x;
}

// The snapshot's pages dropped from the page cache when TESSARINE_START_COLD is set.
void drop_cached_snapshot(const Home& home) {
  static const bool cold = std::getenv("TESSARINE_START_COLD") != nullptr;
  if (!cold) return;
  const std::filesystem::path file = home.dir.path() / "cache" / "library-snapshot.json";
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fdatasync(fd);  // dirty pages would stay
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

double load_average() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

bench::ProgramStart start(const QString& program, const Home& home) {
  drop_cached_snapshot(home);
  bench::StartOptions options;
  options.program = program;
  options.home = home.dir.path();
  options.extra.insert("DISPLAY", QString::fromStdString(server().display()));
  options.extra.insert("QT_QPA_PLATFORM", "xcb");
  options.extra.insert("TESSARINE_DEBUG", "");
  options.time_limit_ms = 20'000;
  return bench::start_to_first_frame(options);
}

// Why a start gives no figure, or null when it gives one.
const char* fault_of(const bench::ProgramStart& s) {
  if (!s.painted) return "no first frame within 20 s";
  if (s.log.find("Could not open") != std::string::npos) return "the library did not open";
  return nullptr;
}

void BM_StartFromSnapshotToFirstFrame(benchmark::State& state) {
  const Home& home = home_of(state.range(0));
  if (server().display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    bench::ProgramStart s = start(QStringLiteral(TESSARINE_EXE), home);
    if (const char* fault = fault_of(s)) {
      state.SkipWithError(fault);
      return;
    }
    state.SetIterationTime(s.ms / 1000);
    state.counters["peak_MB"] = s.peak_mb;
    state.counters["load"] = load_average();
  }
}

void BM_StartPair(benchmark::State& state) {
  const char* old_exe = std::getenv("TESSARINE_START_OLD");
  const char* new_exe = std::getenv("TESSARINE_START_NEW");
  if (!old_exe || !new_exe) {
    state.SkipWithError("pair mode needs TESSARINE_START_OLD and TESSARINE_START_NEW");
    return;
  }
  const char* pairs_text = std::getenv("TESSARINE_START_PAIRS");
  const int pairs = pairs_text ? std::max(1, std::atoi(pairs_text)) : 15;
  const Home& home = home_of(state.range(0));
  if (server().display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const QString programs[2] = {QString::fromLocal8Bit(old_exe), QString::fromLocal8Bit(new_exe)};
  for (auto _ : state) {
    std::vector<double> ms[2];
    int new_faster = 0;
    for (int turn = 0; turn < pairs; ++turn) {
      double turn_ms[2] = {};
      for (int k = 0; k < 2; ++k) {
        const int which = (turn + k) % 2;  // old first on even turns, new first on odd ones
        bench::ProgramStart s = start(programs[which], home);
        if (const char* fault = fault_of(s)) {
          state.SkipWithError(fault);
          return;
        }
        turn_ms[which] = s.ms;
        ms[which].push_back(s.ms);
      }
      new_faster += turn_ms[1] < turn_ms[0];
      std::printf("pair %2d  old %7.1f ms  new %7.1f ms  %s  load %.1f\n", turn + 1, turn_ms[0],
                  turn_ms[1], turn % 2 ? "(new first)" : "(old first)", load_average());
      std::fflush(stdout);
    }
    const auto [old_min, old_max] = std::minmax_element(ms[0].begin(), ms[0].end());
    const auto [new_min, new_max] = std::minmax_element(ms[1].begin(), ms[1].end());
    std::printf(
        "old: median %.1f ms (%.1f-%.1f)  new: median %.1f ms (%.1f-%.1f)  "
        "new faster in %d of %d\n",
        median(ms[0]), *old_min, *old_max, median(ms[1]), *new_min, *new_max, new_faster, pairs);
    state.SetIterationTime(median(ms[1]) / 1000);
    state.counters["old_ms"] = median(ms[0]);
    state.counters["new_ms"] = median(ms[1]);
    state.counters["new_faster"] = new_faster;
  }
}

double min_of(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_StartFromSnapshotToFirstFrame)
    ->Arg(100'000)
    ->Arg(250'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", min_of);
BENCHMARK(BM_StartPair)
    ->Arg(250'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
