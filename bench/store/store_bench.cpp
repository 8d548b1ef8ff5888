// The store at 100,000 items: start-up from the snapshot, writing the snapshot, queries while
// drawing, and one undoable edit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>

#include "tessarine/library/query/query.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"
#include "tessarine/library/undo/undo.hpp"

using namespace tessarine;
namespace fs = std::filesystem;

namespace {

constexpr size_t kItems = 100000;
// With kItems spread over them at random, a board holds about 400 items.
constexpr size_t kBoards = 250;

const char* kWords[] = {"red",   "chair", "velvet", "oak",    "lamp",  "brass",  "linen",
                        "sofa",  "table", "green",  "marble", "rug",   "wool",   "glass",
                        "light", "shelf", "blue",   "paper",  "stone", "window", "Ärger"};

// Joins n random picks from kWords with single spaces; a word may repeat, and n of 0 gives an
// empty string. It draws exactly n values, so changing a count anywhere shifts every later record
// made from the same generator.
std::string words(std::mt19937& rng, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

// A library of plausible records with a stamp for every file, as after an open.
Library synthetic_library(const fs::path& root) {
  // The fixed seed repeats the words, kinds and orders on each run. Ids do not come from this
  // generator.
  std::mt19937 rng(42);
  Library lib;
  lib.root = root;
  lib.manifest = LibraryManifest{2, Id::random(), 1700000000000};
  std::vector<Id> boards;
  for (size_t b = 0; b < kBoards; ++b) {
    Board board = Board::create(words(rng, 2));
    for (int t = 0; t < 6; ++t)
      board.tags.push_back(Tag{Id::random(), words(rng, 1), "E8C547", double(t + 1)});
    // The added index gives each board a stamp value of its own.
    lib.stamps[store::board_rel_path(board.id)] = Stamp{300, 1700000000000000000ull + b};
    boards.push_back(board.id);
    lib.boards.emplace(board.id, std::move(board));
  }
  for (size_t i = 0; i < kItems; ++i) {
    // The reference stays valid through the iteration because no board is added or removed once
    // this loop runs.
    const Board& board = *lib.boards.at(boards[rng() % kBoards]);
    Item item = Item::create(board.id, static_cast<ItemKind>(rng() % 4));
    // About a third of the titles, half of the texts and three quarters of the briefs stay empty.
    item.title = rng() % 3 ? words(rng, 3) : "";
    item.text = rng() % 2 ? words(rng, 25) : "";
    item.brief = rng() % 4 ? "" : words(rng, 8);
    if (item.kind == ItemKind::Bookmark) item.url = "https://www.example.com/" + words(rng, 1);
    // Whole numbers from -500 to 499, so two items of one board can tie.
    item.order = double(rng() % 1000) - 500;
    item.createdAt = item.updatedAt = 1600000000000 + int64_t(rng() % 100000000);
    // Half of the items get one tag, taken from their own board.
    if (rng() % 2) item.tagIds.push_back(board.tags[rng() % board.tags.size()].id);
    // Only the record of a picture is made; no image file is written for it.
    if (item.kind == ItemKind::Image) {
      item.asset = Asset{item.id.str() + "-0a1b2c.jpg",
                         "image/jpeg",
                         1200,
                         800,
                         250000,
                         {"8B4513", "FFFFFF", "101010", "40E0D0", "FF69B4"},
                         0,
                         false};
    }
    // The stamp needs the item's id, so it is stored before the item is moved into the map.
    lib.stamps[store::item_rel_path(board.id, item.id)] = Stamp{600, 1700000000000000000ull + i};
    lib.items.emplace(item.id, std::move(item));
  }
  return lib;
}

// Shared by the benchmarks through fixture(), so a change that one makes to lib is seen by those
// that run later. The folder holds the manifest and a snapshot at first; no item files are written
// here.
struct Fixture {
  fs::path dir;
  Library lib;
  Fixture() {
    // mkdtemp replaces the X characters in place and returns a pointer into the same buffer, hence
    // a writable string that outlives the assignment to dir.
    std::string tmpl = (fs::temp_directory_path() / "tessarine-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    lib = synthetic_library(dir / "lib");
    (void)store::write_manifest(store::manifest_path(lib.root), lib.manifest);
    snapshot::write_snapshot(lib, dir / "cache");
  }
  ~Fixture() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Built on the first call, which each benchmark makes before its timed loop, so the building is
// not measured.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_LoadSnapshotAndBuildLibrary(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto snap = snapshot::load_snapshot(f.dir / "cache");
    auto lib = snapshot::library_from_snapshot(std::move(*snap), f.lib.root);
    benchmark::DoNotOptimize(lib->items.size());
    // Freeing the library is not part of a start-up: the program keeps it.
    state.PauseTiming();
    // Both are emptied while the clock is stopped; their destructors run after timing resumes and
    // then have nothing left to free.
    lib.reset();
    snap.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = double(kItems);
}

void BM_WriteSnapshot(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) snapshot::write_snapshot(f.lib, f.dir / "cache");
  state.counters["bytes"] = double(fs::file_size(f.dir / "cache" / "library-snapshot.json"));
}

// What the main thread pays to have the snapshot written: the copy of the library handed to
// the writer, whose records and stamps are shared (target: well under a millisecond).
void BM_HandOverSnapshotCopy(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    // The copy dies at the end of each iteration, so its release is timed too.
    Library copy = f.lib;
    benchmark::DoNotOptimize(copy.stamps.size());
  }
}

void BM_QueryNoTerms(benchmark::State& state) {
  Fixture& f = fixture();
  query::ItemQuery q;
  for (auto _ : state) benchmark::DoNotOptimize(query::query_items(f.lib, q).size());
}

void BM_QueryTwoTerms(benchmark::State& state) {
  Fixture& f = fixture();
  query::ItemQuery q;
  // kWords has both words in lower case and words() puts one space between them, so a literal
  // match of this string would find nothing. The "found" counter shows what the query made of it.
  q.search = "Velvet  lamp";
  size_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = query::query_items(f.lib, q).size());
  state.counters["found"] = double(found);
}

void BM_QueryTitleOrder(benchmark::State& state) {
  Fixture& f = fixture();
  query::ItemQuery q;
  q.sort = query::SortOrder::Title;
  for (auto _ : state) benchmark::DoNotOptimize(query::query_items(f.lib, q).size());
}

// Before-image, one record changed in memory, comparison: everything but the file write.
void BM_UndoableEditInMemory(benchmark::State& state) {
  Fixture& f = fixture();
  Id id = f.lib.items.begin()->first;
  int n = 0;
  for (auto _ : state) {
    undo::LibraryContents before = undo::capture_contents(f.lib);
    // The counter gives each iteration a title different from the one before, so the comparison
    // has a change to find.
    f.lib.items.at(id).mut().title = "edit " + std::to_string(++n);
    undo::ContentChanges changes = undo::compare_contents(before, f.lib, 0);
    benchmark::DoNotOptimize(changes.items.size());
  }
}

// The file write that goes with one edit, for reference.
void BM_SaveOneItem(benchmark::State& state) {
  Fixture& f = fixture();
  // save_item gets a copy, so whatever it records in the library stays out of the shared fixture.
  // The item refers into this copy, which has to outlive the loop.
  Library lib = f.lib;
  const Item& item = *lib.items.begin()->second;
  for (auto _ : state) benchmark::DoNotOptimize(store::save_item(lib, item).ok());
}

}  // namespace

BENCHMARK(BM_LoadSnapshotAndBuildLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOverSnapshotCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryNoTerms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTwoTerms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTitleOrder)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order of registration by default, so this one, which retitles an item of
// the shared fixture, comes after the loads and queries.
BENCHMARK(BM_UndoableEditInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneItem)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
