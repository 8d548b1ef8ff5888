// What the board header costs a frame, for libraries of 10,000 and 100,000 items, on All Items
// and on one board: reading its state when the library did not change (every click, key and
// drag step), and after one item's colours changed, when the tag and colour counts follow that
// change. The body's own item query of the same view, read whole, is the reference:
// "x_body_query" is the header's cost after a change as a multiple of that query's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/header/header_state.hpp"
#include "tessarine/library/query/query.hpp"
#include "window_scene.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

struct Scene : bench::WindowScene {
  Scene(size_t items, bool one_board) : WindowScene(items) {
    board::MainView view = board::MainView::all_items();
    if (one_board) {
      // The busiest grid board: the one whose tags the most items carry.
      for (const Board* b : query::sorted_boards(ws->library()))
        if (b->layout == BoardLayout::Grid && !b->tags.empty()) {
          view = board::MainView::board_view(b->id);
          break;
        }
    }
    show(view);
  }

  query::ItemQuery query() const {
    query::ItemQuery q;
    q.board = ws->view_state().view().board_id();
    q.sort = ws->prefs().sort;
    return q;
  }
};

const char* label(int64_t one_board) { return one_board ? "one board" : "all items"; }

void BM_HeaderUnchanged(benchmark::State& state) {
  Scene scene(size_t(state.range(0)), state.range(1) != 0);
  header_state(scene.root->board_body()->controller());
  for (auto _ : state)
    benchmark::DoNotOptimize(header_state(scene.root->board_body()->controller()));
  state.SetLabel(label(state.range(1)));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeaderAfterChange(benchmark::State& state) {
  Scene scene(size_t(state.range(0)), state.range(1) != 0);
  const query::ItemQuery q = scene.query();
  constexpr int kReferenceRuns = 5;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReferenceRuns; ++i)
    benchmark::DoNotOptimize(query::query_items(scene.ws->library(), q));
  const double query_seconds = seconds_since(start) / kReferenceRuns;

  Library& lib = scene.ws->library();
  const Id changed = lib.items.begin()->first;
  const std::vector<std::vector<std::string>> palettes = {{"FF0000"}, {"0000FF"}};
  size_t round = 0;
  start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Item item = *lib.item(changed);
    if (item.asset) item.asset->colors = palettes[++round % 2];
    lib.items.insert_or_assign(changed, Cow<Item>(std::move(item)));
    benchmark::DoNotOptimize(header_state(scene.root->board_body()->controller()));
  }
  const double header_seconds = seconds_since(start) / double(state.iterations());
  state.counters["x_body_query"] = header_seconds / query_seconds;
  state.SetLabel(label(state.range(1)));
}

void BM_BodyQueryReference(benchmark::State& state) {
  Scene scene(size_t(state.range(0)), state.range(1) != 0);
  const query::ItemQuery q = scene.query();
  for (auto _ : state) benchmark::DoNotOptimize(query::query_items(scene.ws->library(), q));
  state.SetLabel(label(state.range(1)));
}

}  // namespace

BENCHMARK(BM_HeaderUnchanged)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeaderAfterChange)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BodyQueryReference)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
