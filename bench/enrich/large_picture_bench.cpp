// Memory of thumbnails of very large pictures: an enrichment run of 4 threads over 4 large
// PNGs (each decoded whole, above a decode's share of the budget) and over 4 HEIC photos
// without a thumbnail inside large enough to use, and one HEIC thumbnail alone. Each run is a
// child process of its own, so its peak resident memory is the run's. Prints the time and the
// peak of each run with the machine's load average beside them.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "enrich/enrich_worker.hpp"
#include "heic_file.hpp"
#include "process_memory.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

QImage gradient(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb((x * 255 / w + seed * 40) & 255, y * 255 / h, ((x + y) / 64 * 7) & 255);
  }
  return image;
}

double load_average() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Child mode: one run over the files, then its figures.
int run_only(const QString& label, const QString& out_dir, const QStringList& files) {
  std::vector<enrich::EnrichJob> jobs;
  for (int i = 0; i < files.size(); ++i) {
    jobs.push_back(enrich::EnrichJob{"j" + std::to_string(i), files[i].toStdString(),
                                     (out_dir + QStringLiteral("/j%1.jpg").arg(i)).toStdString(),
                                     Id::random(), true, true, false});
  }
  bench::reset_peak_rss();
  const size_t before = bench::resident_bytes();
  QElapsedTimer t;
  t.start();
  auto results = run_workers(jobs, 4);
  int written = 0;
  for (const auto& r : results) written += r.thumbnail_written ? 1 : 0;
  std::printf(
      "%s: %.0f ms, peak RSS %.0f MB above the %.0f MB before (%d of %d thumbnails; load %.1f)\n",
      qPrintable(label), double(t.nsecsElapsed()) / 1e6,
      double(bench::peak_rss_bytes() - before) / 1e6, double(before) / 1e6, written,
      int(jobs.size()), load_average());
  return written == int(jobs.size()) ? 0 : 1;
}

void run_child(const QString& self, const QString& label, const QString& out,
               const QStringList& files) {
  QDir().mkpath(out);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(self, QStringList{QStringLiteral("--run-only"), label, out} + files);
  child.waitForFinished(-1);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() > 3 && args[1] == QStringLiteral("--run-only"))
    return run_only(args[2], args[3], args.mid(4));
  QTemporaryDir dir;
  std::printf("generating pictures in %s ...\n", qPrintable(dir.path()));
  QStringList pngs, heics;
  {
    const QImage big = gradient(10000, 8000, 1);
    pngs << dir.filePath(QStringLiteral("big0.png"));
    big.save(pngs.back(), "png", 10);
  }
  {
    const QImage photo = gradient(6000, 4000, 2);
    heics << dir.filePath(QStringLiteral("photo0.heic"));
    sample::write_heic(heics.back(), photo, photo, 320, 50);
  }
  for (int i = 1; i < 4; ++i) {
    pngs << dir.filePath(QStringLiteral("big%1.png").arg(i));
    QFile::copy(pngs.front(), pngs.back());
    heics << dir.filePath(QStringLiteral("photo%1.heic").arg(i));
    QFile::copy(heics.front(), heics.back());
  }
  const QString self = app.applicationFilePath();
  run_child(self, QStringLiteral("one 24 MP HEIC, 320 px thumbnail inside"),
            dir.filePath(QStringLiteral("one")), heics.mid(0, 1));
  run_child(self, QStringLiteral("4 threads, 4 x 24 MP HEIC"), dir.filePath(QStringLiteral("heic")),
            heics);
  run_child(self, QStringLiteral("4 threads, 4 x 80 MP PNG"), dir.filePath(QStringLiteral("png")),
            pngs);
  return 0;
}
