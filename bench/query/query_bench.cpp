// The item query of All Items over generated libraries (10,000, 100,000 and 250,000 items unless
// sizes are given as arguments: `bench_query 250000`), as the window asks for it, without the
// window: the list kept from change to change (LiveQuery over the ItemIndex) and, for reference,
// the full query over every item. Each figure is printed as p50 and p95 of its samples.
//
//   step                                              goal at 250,000 items
//   a search keystroke (words typed and taken back)   well within the window's 50 ms p95
//   the title-ordered query (order switched to title) <= 50 ms
//
// The first title order also makes every item's title key; it is printed apart.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "library_generator.hpp"
#include "sample_stats.hpp"
#include "tessarine/library/query/item_index.hpp"
#include "tessarine/library/query/live_query.hpp"
#include "tessarine/library/query/query.hpp"

using namespace tessarine;
using bench::percentile;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double time_ms(const std::function<void()>& step) {
  const auto t = Clock::now();
  step();
  return ms_since(t);
}

void print_figure(const char* step, const std::vector<double>& samples) {
  std::printf("  %-48s p50 %8.2f ms   p95 %8.2f ms   (%zu samples)\n", step,
              percentile(samples, 0.5), percentile(samples, 0.95), samples.size());
}

void measure(size_t items) {
  bench::GeneratorOptions options;
  options.items = items;
  const Library lib = bench::make_library("/nonexistent", options);
  query::ItemIndex index;
  query::LiveQuery live;
  query::ItemQuery q;  // All Items, manual order
  std::printf("  %-48s %8.2f ms\n", "index and first list", time_ms([&] {
                index.sync(lib);
                (void)live.update(index, q);
              }));

  // Words typed and taken back key by key, as the window asks: the first rows of a long answer
  // first (600 items), the rest in the next frame; and, for reference, each whole answer at once.
  std::vector<double> first_frame, next_frame, whole_keys;
  query::LiveQuery whole;
  query::ItemQuery wq = q;
  (void)whole.update(index, wq);
  double first_key = -1;
  const std::string word = "ceramic";
  for (const char* typed : {"ceramic", "moss", "steel", "ceramic"}) {
    const std::string w = typed;
    std::vector<std::string> keys;
    for (size_t n = 1; n <= w.size(); ++n) keys.push_back(w.substr(0, n));
    for (size_t n = w.size(); n-- > 0;) keys.push_back(w.substr(0, n));
    for (const std::string& key : keys) {
      q.search = wq.search = key;
      const double t = time_ms([&] { (void)live.update(index, q, 600); });
      if (first_key < 0) {
        first_key = t;
      } else {
        first_frame.push_back(t);
      }
      if (!live.complete())
        next_frame.push_back(time_ms([&] { (void)live.update(index, q, 600); }));
      whole_keys.push_back(time_ms([&] { (void)whole.update(index, wq); }));
    }
  }
  std::printf("  %-48s %8.2f ms\n", "first key (makes the search texts)", first_key);
  print_figure("search keystroke, first frame", first_frame);
  print_figure("search keystroke, rest of a long answer", next_frame);
  print_figure("search keystroke, whole answer at once", whole_keys);
  q.search = word;
  std::printf("  (\"ceramic\" matches %zu items)\n", live.update(index, q).size());

  // Each keystroke with an edit before it: the answers of earlier keys no longer hold.
  {
    Library edited = lib;
    const Id some = edited.items.begin()->first;
    std::vector<double> samples;
    for (size_t n = 1; n <= word.size(); ++n) {
      edited.items.at(some).mut().title = "edit " + std::to_string(n);
      index.sync(edited);
      q.search = word.substr(0, n);
      samples.push_back(time_ms([&] { (void)live.update(index, q); }));
    }
    for (size_t n = word.size(); n-- > 0;) {
      edited.items.at(some).mut().title = "edit back " + std::to_string(n);
      index.sync(edited);
      q.search = word.substr(0, n);
      samples.push_back(time_ms([&] { (void)live.update(index, q); }));
    }
    print_figure("search keystroke after an edit", samples);
    index.sync(lib);
    (void)live.update(index, q);
  }

  std::vector<double> title;
  for (int i = 0; i < 8; ++i) {
    q.sort = query::SortOrder::Title;
    title.push_back(time_ms([&] { (void)live.update(index, q); }));
    q.sort = query::SortOrder::Custom;
    (void)live.update(index, q);
  }
  std::printf("  %-48s %8.2f ms\n", "first title order (makes the title keys)", title.front());
  title.erase(title.begin());
  print_figure("title-ordered query (order switched)", title);

  q.sort = query::SortOrder::Title;
  std::vector<double> full;
  for (int i = 0; i < 3; ++i) full.push_back(time_ms([&] { (void)query::query_items(lib, q); }));
  print_figure("full title-ordered query_items (reference)", full);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Anything else (the Google Benchmark flags `./dev bench` passes to every program) is not
    // for this program.
    if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos)
      sizes.push_back(std::stoull(arg));
  }
  if (sizes.empty()) sizes = {10000, 100000, 250000};
  for (size_t items : sizes) {
    std::printf("== %zu items (All Items)\n", items);
    measure(items);
  }
  return 0;
}
