// A drop of 1,000 pictures: the work done off the main thread (reading, copying and writing
// each file), and the part left for the main thread, where the window waits: joining the new
// items into a shown library of 100,000 items as one undo step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <fstream>
#include <memory>

#include "adding/add_content.hpp"
#include "library_generator.hpp"
#include "tessarine/adding/add_files.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "workspace/add_queue.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

namespace {

constexpr size_t kShownItems = 100000;
// The explicit length keeps the zero bytes: built from the literal alone, the string would end at
// the first zero, after 8 bytes instead of 29.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);

// QApplication keeps references to argc and argv, so both are static. The object is never deleted
// and so still exists when the static Shown destroys its window at exit.
QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "bench_adding";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

std::vector<fs::path> pictures(const fs::path& dir, size_t count) {
  fs::create_directories(dir);
  std::vector<fs::path> paths;
  for (size_t i = 0; i < count; ++i) {
    paths.push_back(dir / (std::to_string(i) + ".png"));
    // Files already there are kept, so the second benchmark to run finds the pictures of the first
    // and writes none.
    if (!fs::exists(paths.back())) std::ofstream(paths.back(), std::ios::binary) << kPng;
  }
  return paths;
}

// Members are destroyed in reverse order, so the window goes before the scratch directory that
// holds the library's files.
struct Shown {
  bench::ScratchDir dir;
  std::unique_ptr<QMainWindow> window;
  Workspace* ws = nullptr;
  Id board;

  Shown() {
    qt_app();
    bench::GeneratorOptions options;
    options.items = kShownItems;
    Library lib = bench::write_library(dir.path() / "lib", options);
    window = std::make_unique<QMainWindow>();
    ws = new Workspace(
        WorkspaceSetup{dir.path() / "data", dir.path() / "cache", {}, std::move(lib), false},
        window.get());
    board = *edits::create_board(ws->library(), "Drops");
  }

  // Takes the drop's items out again, so that every round starts from the same library.
  void forget(const edits::AddResult& result) {
    for (const Id& id : result.added) edits::purge_item(ws->library(), id);
    // Without this the undo stack would grow each round and the join benchmark's check for exactly
    // one step would fail.
    ws->clear_history();
  }
};

Shown& shown() {
  // Built on the first call, before either benchmark's timed loop, and then shared by both.
  static Shown s;
  return s;
}

void BM_DropWorkOffTheMainThread(benchmark::State& state) {
  Shown& s = shown();
  const auto paths = pictures(s.dir.path() / "in", static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // The pictures are added to this copy, which is never joined into the workspace. Making the
    // copy counts as timed work.
    Library copy = s.ws->library();
    edits::AddResult result = adding::add_paths_to_board(copy, s.board, paths);
    state.PauseTiming();
    if (result.added.size() != paths.size()) state.SkipWithError("not every picture was added");
    for (const Id& id : result.added) edits::purge_item(copy, id);
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(paths.size());
}

void BM_DropJoinOnTheMainThread(benchmark::State& state) {
  Shown& s = shown();
  const auto paths = pictures(s.dir.path() / "in", static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Library copy = s.ws->library();
    edits::AddResult result = adding::add_paths_to_board(copy, s.board, paths);
    // The join takes result by move, so this copy keeps the ids that forget() needs afterwards.
    const edits::AddResult added = result;
    state.ResumeTiming();
    join_added_items(*s.ws, AddRequest{paths, s.board, std::nullopt}, std::move(copy),
                     std::move(result));
    state.PauseTiming();
    // For 1,000 pictures this expects one undo step and 1,000 selected ids.
    if (s.ws->history().undo_stack().size() != 1 || s.ws->selection().ids().size() != paths.size())
      state.SkipWithError("the drop is not one step");
    s.forget(added);
    state.ResumeTiming();
  }
  state.counters["shown_items"] = static_cast<double>(kShownItems);
}

}  // namespace

BENCHMARK(BM_DropWorkOffTheMainThread)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The iteration count is fixed because the paused preparation would not count towards the
// library's own choice of how many rounds to run.
BENCHMARK(BM_DropJoinOnTheMainThread)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
