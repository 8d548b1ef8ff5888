// Opening a library from disk with a warm page cache, and reopening it with every record
// reusable from a snapshot, for 10k and 100k items; with the peak memory of each.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

#include "library_generator.hpp"
#include "process_memory.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;

namespace {

// root lies inside dir, so the two are kept together for as long as the generated library is in
// use.
struct Generated {
  bench::ScratchDir dir;
  std::filesystem::path root;
};

// One library folder per size, made once per run.
const std::filesystem::path& library_of(size_t items) {
  // Google Benchmark may call a benchmark function several times while it settles the iteration
  // count; the static map keeps that from generating the library again. Entries are never erased,
  // so the returned reference stays valid.
  static std::map<size_t, std::unique_ptr<Generated>> made;
  auto& slot = made[items];
  if (!slot) {
    slot = std::make_unique<Generated>();
    slot->root = slot->dir.path() / "lib";
    bench::GeneratorOptions options;
    options.items = items;
    bench::write_library(slot->root, options);
    auto warm = Library::open(slot->root);  // the page cache holds every file from here on
    if (!warm) std::abort();
  }
  return slot->root;
}

// Collects the records that a later open can reuse; a board or item for which the store gives no
// stamped record is left out.
Snapshot snapshot_of(const Library& lib) {
  Snapshot snap;
  snap.root = lib.root;
  for (const auto& [id, board] : lib.boards)
    if (auto rec = store::stamped_board(lib, board)) snap.boards.push_back(std::move(*rec));
  for (const auto& [id, item] : lib.items)
    if (auto rec = store::stamped_item(lib, item)) snap.items.push_back(std::move(*rec));
  return snap;
}

void report(benchmark::State& state, const Library& lib) {
  state.counters["items"] = static_cast<double>(lib.items.size());
  state.counters["boards"] = static_cast<double>(lib.boards.size());
  state.counters["peak_rss_MiB"] = static_cast<double>(bench::peak_rss_bytes()) / (1024.0 * 1024.0);
}

void BM_OpenFromDisk(benchmark::State& state) {
  const auto& root = library_of(static_cast<size_t>(state.range(0)));
  // Reset only after library_of, so that generating and warming the library does not count towards
  // the peak.
  bench::reset_peak_rss();
  std::optional<Library> last;
  for (auto _ : state) {
    // The previous library is freed before the next is opened, otherwise two would be held at once
    // and raise the peak. The freeing falls inside the timed loop.
    last.reset();
    auto lib = Library::open(root);
    if (!lib) state.SkipWithError(lib.error().message().c_str());
    last = std::move(*lib);
  }
  report(state, *last);
}

void BM_ReopenWithSnapshot(benchmark::State& state) {
  const auto& root = library_of(static_cast<size_t>(state.range(0)));
  auto first = Library::open(root);
  Snapshot snap = snapshot_of(*first);
  // The first library is let go before the peak is reset. The snapshot has to stay, since each
  // open below reads it.
  first = Library();
  bench::reset_peak_rss();
  std::optional<Library> last;
  for (auto _ : state) {
    last.reset();
    auto lib = Library::open(root, &snap);
    if (!lib) state.SkipWithError(lib.error().message().c_str());
    last = std::move(*lib);
  }
  report(state, *last);
}

}  // namespace

// Real time makes the wall clock the measure instead of the main thread's CPU time, so waiting on
// the disk counts too.
BENCHMARK(BM_OpenFromDisk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReopenWithSnapshot)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
