// Reading a link's head out of hostile or merely large pages. Targets: a 2 MiB page without
// "</head>" in at most 15 ms; 100,000 unclosed "<meta " in at most 50 ms, growing linearly.

#include <benchmark/benchmark.h>

#include <string>

#include "tessarine/metadata/head_parser.hpp"
#include "tessarine/metadata/link_metadata.hpp"

using namespace tessarine;

namespace {

// A plausible page of `bytes` bytes: meta tags, a title, scripts and text, but no "</head>".
std::string big_page(size_t bytes) {
  std::string page =
      "<!doctype html><html><head><meta charset=\"utf-8\">"
      "<title>A page &amp; its title</title>"
      "<meta property=\"og:title\" content=\"Open Graph title\">"
      "<meta name=\"description\" content=\"A description of the page.\">"
      "<link rel=\"apple-touch-icon\" href=\"/icon.png\">";
  const std::string block =
      "<div class=\"card\"><a href=\"/item?id=42&amp;ref=home\">Caf\u00E9 \u2014 item</a>"
      "<script>var x = 1 < 2 && 3 > 2; /* <meta name=no */</script>"
      "<meta itemprop=\"name\" content=\"inline &lt;meta&gt;\"><p>Lorem ipsum dolor sit amet, "
      "consectetur adipiscing elit, sed do eiusmod tempor.</p></div>\n";
  while (page.size() + block.size() <= bytes) page += block;
  page.append(bytes - page.size(), ' ');
  return page;
}

void BM_PageWithoutHeadEnd(benchmark::State& state) {
  const std::string page = big_page(2 * 1024 * 1024);
  for (auto _ : state) {
    metadata::LinkMetadata m = metadata::read_link_metadata("https://example.com/a/b", page);
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_PageWithoutHeadEnd)->Unit(benchmark::kMillisecond);

// The whole text is searched here, past the head limit, to show how the patterns scale.
void BM_UnclosedMeta(benchmark::State& state) {
  std::string head = "<title>t</title>";
  for (int64_t i = 0; i < state.range(0); ++i) head += "<meta ";
  for (auto _ : state) {
    metadata::HeadFields f = metadata::read_head_fields(head);
    benchmark::DoNotOptimize(f);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnclosedMeta)
    ->Arg(12'500)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ManyMetaTags(benchmark::State& state) {
  std::string head;
  for (int64_t i = 0; i < state.range(0); ++i) {
    head += "<meta name=\"k" + std::to_string(i) + "\" content=\"value &amp; more\">";
  }
  for (auto _ : state) {
    metadata::HeadFields f = metadata::read_head_fields(head);
    benchmark::DoNotOptimize(f);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManyMetaTags)
    ->Arg(2'500)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
