// Where the heap goes when a library is held in memory: a generated library of 250,000 items
// (or the sizes given as arguments: `bench_model_memory 100000`) opened from its folder as the
// program opens it, and made from its start-up snapshot as a start makes it. For each: the time
// it took (median of three), the heap in use and the resident memory the library adds, and the
// heap of each part of it, counted record by record in the blocks the allocator hands out; what
// is not counted so (the maps and their shards, the stamps, the boards) is the rest. Then the
// heap of the item index the window derives from the library.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "library_generator.hpp"
#include "process_memory.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double mb(size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// The chunk glibc's allocator takes for a request of `n` bytes.
size_t chunk(size_t n) { return n == 0 ? 0 : std::max<size_t>(32, (n + 8 + 15) & ~size_t{15}); }

size_t heap_of(const std::string& s) { return s.capacity() > 15 ? chunk(s.capacity() + 1) : 0; }

template <typename T>
size_t heap_of(const std::vector<T>& v) {
  return chunk(v.capacity() * sizeof(T));
}

// A name or type held as text: its string's block and the block of a long text.
size_t heap_of(const AssetFileName& name) {
  return name.is_compact() || name.empty() ? 0 : chunk(sizeof(std::string)) + heap_of(name.str());
}
size_t heap_of(const MediaType& type) {
  return type.is_known() ? 0 : chunk(sizeof(std::string)) + heap_of(type.str());
}

size_t colour_heap(const ColorList& colours) {
  if (colours.is_packed()) return 0;
  // The list's texts: their vector, its block and each long text's block.
  const std::vector<std::string> texts = colours.texts();
  size_t n = chunk(sizeof texts) + heap_of(texts);
  for (const std::string& c : texts) n += heap_of(c);
  return n;
}

struct Parts {
  size_t records = 0;  // the items and the blocks of their shared handles
  size_t texts = 0;    // title, text, brief, url
  size_t asset_names = 0;
  size_t tag_ids = 0;
  size_t colours = 0;
};

Parts parts_of(const Library& lib) {
  Parts p;
  // A shared handle's record lives in one block with its two counts and their table pointer.
  p.records = lib.items.size() * chunk(sizeof(Item) + 16);
  for (const auto& [id, handle] : lib.items) {
    const Item& it = *handle;
    p.texts += heap_of(it.title) + heap_of(it.text) + heap_of(it.brief) + heap_of(it.url);
    p.tag_ids += heap_of(it.tagIds);
    if (!it.asset) continue;
    p.asset_names += heap_of(it.asset->file) + heap_of(it.asset->mime);
    p.colours += colour_heap(it.asset->colors);
  }
  return p;
}

void print_parts(const Library& lib, size_t heap) {
  const Parts p = parts_of(lib);
  const size_t counted = p.records + p.texts + p.asset_names + p.tag_ids + p.colours;
  const double per_item = lib.items.empty() ? 0 : 1.0 / static_cast<double>(lib.items.size());
  auto line = [&](const char* what, size_t bytes) {
    std::printf("    %-42s %8.1f MB  %6.1f B an item\n", what, mb(bytes),
                static_cast<double>(bytes) * per_item);
  };
  std::printf("    (sizeof Item %zu B, Asset %zu B)\n", sizeof(Item), sizeof(Asset));
  line("item records and their handles", p.records);
  line("title, text, brief and url", p.texts);
  line("asset file names and media types", p.asset_names);
  line("tag id lists", p.tag_ids);
  line("colour lists", p.colours);
  line("the rest: maps, stamps, boards", heap > counted ? heap - counted : 0);
}

template <typename Open>
void measure(const char* what, Open open) {
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    ::malloc_trim(0);
    const size_t heap0 = bench::heap_in_use_bytes();
    const size_t rss0 = bench::resident_bytes();
    const auto start = Clock::now();
    std::optional<Library> lib = open();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!lib) {
      std::printf("  %s: failed\n", what);
      return;
    }
    if (run < 2) continue;
    ::malloc_trim(0);
    const size_t heap = bench::heap_in_use_bytes() - heap0;
    std::sort(times.begin(), times.end());
    std::printf("  %-44s %8.1f ms (median of 3)\n", what, times[1]);
    std::printf("    %-42s %8.1f MB\n", "heap in use", mb(heap));
    std::printf("    %-42s %8.1f MB\n", "resident", mb(bench::resident_bytes() - rss0));
    print_parts(*lib, heap);
    // What the views derive from the items, as the window keeps it after its first refresh.
    ::malloc_trim(0);
    const size_t before_index = bench::heap_in_use_bytes();
    query::ItemIndex index;
    index.sync(*lib);
    ::malloc_trim(0);
    std::printf("    %-42s %8.1f MB\n", "the item index, first synced",
                mb(bench::heap_in_use_bytes() - before_index));
  }
}

void run(size_t items) {
  bench::ScratchDir dir;
  const fs::path root = dir.path() / "lib";
  const fs::path cache = dir.path() / "cache";
  {
    bench::GeneratorOptions options;
    options.items = items;
    Library lib = bench::write_library(root, options);
    snapshot::write_snapshot(lib, cache);
  }
  if (!Library::open(root)) std::abort();  // the page cache holds every file from here on
  std::printf("%zu items\n", items);
  measure("opened from the folder", [&]() -> std::optional<Library> {
    auto lib = Library::open(root);
    if (!lib) return std::nullopt;
    return std::move(*lib);
  });
  measure("made from the start-up snapshot", [&]() -> std::optional<Library> {
    auto snap = snapshot::load_snapshot(cache);
    if (!snap) return std::nullopt;
    return snapshot::library_from_snapshot(std::move(*snap), root);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {250000};
  for (size_t n : sizes) run(n);
  return 0;
}
