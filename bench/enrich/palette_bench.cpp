// extract_palette on a 64 x 64 picture (4,096 pixels), the size every palette is read at.
#include <benchmark/benchmark.h>

#include "tessarine/palette/picture_palette.hpp"

using namespace tessarine;

static void BM_ExtractPalette4096(benchmark::State& state) {
  std::vector<palette::Rgb> pixels;
  uint32_t seed = 12345;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // Smooth areas with some noise, like a photograph reduced to 64 px.
    int x = i % 64, y = i / 64;
    pixels.push_back(palette::Rgb{uint8_t(x * 4), uint8_t(y * 4), uint8_t((seed >> 24) & 0x3F)});
  }
  for (auto _ : state) benchmark::DoNotOptimize(palette::extract_palette(pixels));
}
BENCHMARK(BM_ExtractPalette4096)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
