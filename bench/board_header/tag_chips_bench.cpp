// A board with thousands of tags in the whole window, at 1,000, 10,000 and 20,000 tags: opening
// it (from All Items to the board's first frame painted), against opening a board without tags
// measured in the same run ("extra_ms": what the tags add; target under a second), and one
// change to a tag's count while the board is shown (a card tagged or untagged, the window
// refreshed and painted; target within a frame, 16 ms). Each figure carries the machine's load
// average ("load"), as the machine may be shared.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "window_scene.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

double load_average() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Scene : bench::WindowScene {
  Id tagged;
  Id plain;
  Id card;
  Id first_tag;

  explicit Scene(size_t tags) : WindowScene(1'000) {
    Library& lib = ws->library();
    Board with = Board::create("Many tags");
    for (size_t i = 0; i < tags; ++i) {
      Tag t;
      t.id = Id::random();
      t.title = "tag " + std::to_string(i);
      t.color = "E8C547";
      t.order = double(i);
      with.tags.push_back(std::move(t));
    }
    first_tag = with.tags.front().id;
    tagged = with.id;
    lib.boards.insert_or_assign(with.id, Cow<Board>(with));
    Board without = Board::create("No tags");
    plain = without.id;
    lib.boards.insert_or_assign(without.id, Cow<Board>(without));
    Item note = Item::create(tagged, ItemKind::Note);
    note.text = "a card";
    card = note.id;
    lib.items.insert_or_assign(card, Cow<Item>(std::move(note)));
    ws->library_changed();
    show(board::MainView::all_items());
  }

  // From All Items to the board painted.
  double open(const Id& board) {
    show(board::MainView::all_items());
    window->repaint();
    const auto start = Clock::now();
    show(board::MainView::board_view(board));
    window->repaint();
    return seconds_since(start);
  }
};

void BM_OpenBoardWithTags(benchmark::State& state) {
  Scene scene(size_t(state.range(0)));
  double with = 0;
  double without = 0;
  for (auto _ : state) {
    with += scene.open(scene.tagged);
    state.PauseTiming();
    without += scene.open(scene.plain);
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["extra_ms"] = 1000 * (with - without) / runs;
  state.counters["no_tags_ms"] = 1000 * without / runs;
  state.counters["load"] = load_average();
}

void BM_TagCountChange(benchmark::State& state) {
  Scene scene(size_t(state.range(0)));
  scene.show(board::MainView::board_view(scene.tagged));
  Library& lib = scene.ws->library();
  size_t turn = 0;
  for (auto _ : state) {
    Item item = *lib.item(scene.card);
    item.tagIds = turn++ % 2 ? std::vector<Id>{} : std::vector<Id>{scene.first_tag};
    lib.items.insert_or_assign(scene.card, Cow<Item>(std::move(item)));
    scene.ws->library_changed();
    QApplication::processEvents();
    scene.window->repaint();
  }
  state.counters["load"] = load_average();
}

}  // namespace

BENCHMARK(BM_OpenBoardWithTags)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagCountChange)->Arg(1'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
