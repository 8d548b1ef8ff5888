// The justified layout of the rows view over lists of 10k, 100k and 1M items (targets: 2, 25
// and 250 ms), with aspects as a board has them: mostly landscape and portrait pictures, some
// panoramas beyond the clamp.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tessarine/layout/justified_rows.hpp"

namespace {

std::vector<float> aspects(size_t n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> shape(0.5f, 2.0f);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = (i % 97 == 0) ? 9.0f : shape(rng);
  return out;
}

void BM_JustifiedRows(benchmark::State& state) {
  const auto list = aspects(size_t(state.range(0)));
  for (auto _ : state) {
    auto rows = tessarine::layout::justified_rows(list, 1204, 210, 10);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_JustifiedRows)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
