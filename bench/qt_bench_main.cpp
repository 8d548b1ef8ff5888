// The main of the benchmarks that run the window's widgets: they paint without a display (the
// off-screen platform unless one is chosen), with the allocator set up as the program sets it up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "main_window/allocator.hpp"

using namespace tessarine::app;

int main(int argc, char** argv) {
  tessarine::app::tune_allocator();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
