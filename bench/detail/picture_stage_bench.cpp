// The opened picture's stage with a 24-megapixel photograph (6000 x 4000 JPEG) on a stage of
// 1400 x 820 points: what a frame of panning or zooming costs once the full resolution is there,
// how long a newly opened picture takes to show fitted (as stepping to the next picture does),
// and the memory the stage holds while zooming ("held_mb" the decodes and the resampled view it
// keeps, "peak_rss_mb" the process's high-water mark).
//
// A frame is timed from the input event to the painted stage three ways, each as its 95th
// percentile: "p95_ms" the wall time, "cpu_p95_ms" the processor time of the thread that paints,
// and "all_cpu_p95_ms" that of the whole process. The painter hands large blends to the
// toolkit's thread pool and waits for them, so on a loaded machine the wall time can exceed the
// processor time by however long those threads wait for a processor. "render" frames paint
// into an image of the stage's size; "window" frames repaint the shown widget through its
// backing store, which under an X server (QT_QPA_PLATFORM=xcb) includes handing the frame to the
// server.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "detail/picture_stage.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;
const QSize kStage(1400, 820);

// A photograph-like picture: gradients and shapes, so that the JPEG is of a usual size.
const QString& photo() {
  static QTemporaryDir dir;
  static const QString path = [] {
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, kW, kH);
    sky.setColorAt(0, QColor(70, 120, 180));
    sky.setColorAt(1, QColor(240, 170, 60));
    p.fillRect(image.rect(), sky);
    for (int i = 0; i < 60; ++i) {
      p.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
      p.drawEllipse(QPoint((i * 997) % kW, (i * 661) % kH), 150 + i * 7, 120 + i * 5);
    }
    p.end();
    const QString file = dir.filePath(QStringLiteral("photo.jpg"));
    image.save(file, "JPEG", 85);
    return file;
  }();
  return path;
}

std::unique_ptr<PictureStage> open_stage() {
  auto stage = std::make_unique<PictureStage>(photo(), Size{kW, kH});
  stage->resize(kStage);
  stage->show();
  return stage;
}

bool wait_for(const std::function<bool()>& done, int limit_ms = 20'000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void paint(PictureStage& stage, QImage& frame) {
  frame.fill(Qt::white);
  stage.render(&frame);
}

double p95(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(double(ms.size()) * 0.95))];
}

double cpu_ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Frames of wheel scrolling across the zoomed picture (first argument 0) or of zoom steps in and
// out (1), painted into an image (second argument 0) or on the shown widget (1).
void BM_StageFrame(benchmark::State& state) {
  const bool zooming = state.range(0) != 0;
  const bool on_window = state.range(1) != 0;
  auto stage = open_stage();
  if (!wait_for([&] { return stage->fitted_decode() == PictureStage::Decode::Ready; })) {
    state.SkipWithError("the fitted picture did not arrive");
    return;
  }
  stage->zoom_by(1.5f * 1.5f);
  if (!wait_for([&] { return stage->full_decode() == PictureStage::Decode::Ready; })) {
    state.SkipWithError("the full picture did not arrive");
    return;
  }
  // As a user who zoomed and then moves the picture: the zoom has rested.
  if (!wait_for([&] { return stage->scaled_view_ready(); })) {
    state.SkipWithError("the zoomed picture was not resampled at its scale");
    return;
  }
  QImage frame(kStage, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> wall, cpu, all_cpu;
  qint64 held = 0;
  int step = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const double cpu_start = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
    const double all_start = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
    if (zooming) {
      stage->zoom_by(step % 8 < 4 ? 1.25f : 0.8f);
    } else {
      QWheelEvent wheel(QPointF(700, 410), QPointF(700, 410), QPoint(0, step % 40 < 20 ? 40 : -40),
                        QPoint(), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(stage.get(), &wheel);
    }
    if (on_window)
      stage->repaint();
    else
      paint(*stage, frame);
    wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    cpu.push_back(cpu_ms(CLOCK_THREAD_CPUTIME_ID) - cpu_start);
    all_cpu.push_back(cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - all_start);
    held = std::max(held, stage->decoded_bytes() + stage->scaled_view_bytes());
    ++step;
    // Between frames the program runs its event loop: timers, finished background work.
    state.PauseTiming();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["p95_ms"] = p95(wall);
  state.counters["cpu_p95_ms"] = p95(cpu);
  state.counters["all_cpu_p95_ms"] = p95(all_cpu);
  state.counters["held_mb"] = double(held) / (1024.0 * 1024.0);
  state.counters["peak_rss_mb"] = peak_rss_mb();
  state.SetLabel(std::string(zooming ? "zoom steps" : "panning") +
                 (on_window ? ", window" : ", render"));
}
BENCHMARK(BM_StageFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// A new stage (stepping to a picture) until its fitted picture is painted.
void BM_StepShowsFitted(benchmark::State& state) {
  QImage frame(kStage, QImage::Format_ARGB32_Premultiplied);
  (void)photo();
  std::vector<double> ms;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto stage = open_stage();
    if (!wait_for([&] { return stage->fitted_decode() == PictureStage::Decode::Ready; })) {
      state.SkipWithError("the fitted picture did not arrive");
      return;
    }
    paint(*stage, frame);
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  state.counters["p95_ms"] = p95(ms);
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_StepShowsFitted)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
