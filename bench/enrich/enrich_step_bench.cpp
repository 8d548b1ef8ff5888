// A board of 2,000 pictures drawn for the first time: the time from the frame that asks for
// every card's picture until every thumbnail exists, with sizes and palettes saved, and the
// longest pause of the main thread meanwhile (its event loop must keep turning).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>
#include <vector>

#include "library_generator.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/open.hpp"
#include "workspace/enrich_step.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 2000;
constexpr int kDistinct = 16;

QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "bench_enrich_step";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// A photo-like 1600 x 1200 JPEG: soft gradients with grain, so that it is neither tiny nor
// trivially compressible.
std::vector<uint8_t> photo(int seed) {
  QImage image(1600, 1200, QImage::Format_RGB32);
  QRandomGenerator rng(static_cast<quint32>(seed + 1));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(rng.bounded(24));
      line[x] = qRgb((x / 7 + seed * 40 + grain) % 256, (y / 5 + grain) % 256,
                     ((x + y) / 11 + seed * 13) % 256);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 88);
  return {bytes.begin(), bytes.end()};
}

struct PictureBoard {
  bench::ScratchDir dir;
  size_t bytes = 0;
  PictureBoard() {
    Library lib = *Library::open(dir.path() / "lib");
    Id board = *edits::create_board(lib, "pictures");
    std::vector<std::vector<uint8_t>> sources;
    for (int i = 0; i < kDistinct; ++i) sources.push_back(photo(i));
    for (int i = 0; i < kPictures; ++i) {
      const auto& source = sources[size_t(i % kDistinct)];
      bytes += source.size();
      Item item = Item::create(board, ItemKind::Image);
      if (!edits::add_item(lib, std::move(item),
                           store::AssetSource(store::AssetBytes{source, "jpg"})))
        std::abort();
    }
  }
};

PictureBoard& picture_board() {
  static PictureBoard b;
  return b;
}

void BM_AllThumbnailsOfA2000PictureBoard(benchmark::State& state) {
  qt_app();
  PictureBoard& board = picture_board();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path cache = board.dir.path() / ("cache-" + std::to_string(state.iterations()));
    auto window = std::make_unique<QMainWindow>();
    auto* ws = new Workspace(
        WorkspaceSetup{
            board.dir.path() / "data", cache, {}, *Library::open(board.dir.path() / "lib"), false},
        window.get());
    install_work_while_drawing(*ws);
    // The main thread's heartbeat: the longest gap between two turns of its event loop.
    QElapsedTimer beat;
    qint64 longest_pause = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout,
                     [&] { longest_pause = std::max(longest_pause, beat.restart()); });
    heart.start(5);
    beat.start();
    state.ResumeTiming();

    QElapsedTimer clock;
    clock.start();
    // The first frame: every card asks for its picture, then the frame starts the work.
    for (const auto& [id, item] : ws->library().items) {
      (void)enrich::card_image_source(ws->enrichment().enrich(), *item,
                                      store::asset_path(ws->library(), *item));
    }
    start_work_while_drawing(*ws);
    const qint64 queued_ms = clock.elapsed();
    while (ws->enrichment().enrich().thumbs_known.size() +
                   ws->enrichment().enrich().thumbs_failed.size() <
               size_t(kPictures) ||
           ws->enrichment().enrich().runs > 0) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    // The last results were applied in the turn that ended the wait.
    longest_pause = std::max(longest_pause, beat.elapsed());

    state.PauseTiming();
    heart.stop();
    state.counters["seconds_to_all_thumbnails"] = seconds;
    state.counters["thumbnails_per_second"] = kPictures / seconds;
    state.counters["first_frame_ms"] = double(queued_ms);
    state.counters["longest_main_thread_pause_ms"] = double(longest_pause);
    state.counters["failed"] = double(ws->enrichment().enrich().thumbs_failed.size());
    state.counters["source_MB"] = double(board.bytes) / 1e6;
    window.reset();
    fs::remove_all(cache);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AllThumbnailsOfA2000PictureBoard)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
