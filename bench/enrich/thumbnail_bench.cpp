// Thumbnail throughput against vipsthumbnail on the same pictures (one thread and one process
// each for a round of pictures), and the peak memory of a 4-thread enrichment run over 40 large
// JPEGs.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "enrich/enrich_worker.hpp"
#include "enrich/thumbnail.hpp"
#include "heic_file.hpp"
#include "sample_stats.hpp"

using namespace tessarine;
using namespace tessarine::app;
using bench::median;

namespace {

// Fills the picture with a red ramp across, a green ramp down and a diagonal blue ramp that seed
// shifts by 40 per step, then adds the same small noise to all three channels. The generator
// starts from seed alone, so equal arguments give equal pixels in every run.
QImage photo_like(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_RGB32);
  uint32_t s = uint32_t(seed) * 2654435761u;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      // The top four bits give noise from 0 to 15. The mask after the sum wraps instead of
      // clamping: at x = 5999 of 6000 the ramp is 254, and with noise 15 the sum 269 becomes 13.
      int n = int(s >> 28);
      line[x] = qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255,
                     ((x + y) * 127 / (w + h) + seed * 40 + n) & 255);
    }
  }
  return image;
}

// On Linux ru_maxrss is in kilobytes, hence the division. It is the highest value since the
// process started and does not fall when memory is freed, so anything done before the run counts
// too.
long peak_rss_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

}  // namespace

// Child mode: only the 4-thread run, so the peak memory is the run's own.
int run_only(const QStringList& jpegs, const QString& out_dir) {
  std::vector<enrich::EnrichJob> jobs;
  // The 40 jobs cycle through the given files, so with four of them job 5 reads jpegs[1]; the list
  // must not be empty, because its size is the divisor. Each job has its own output name, so no
  // two threads write the same thumbnail.
  for (int i = 0; i < 40; ++i) {
    jobs.push_back(enrich::EnrichJob{"j" + std::to_string(i), jpegs[i % jpegs.size()].toStdString(),
                                     (out_dir + QStringLiteral("/j%1.jpg").arg(i)).toStdString(),
                                     Id::random(), true, true, true});
  }
  QElapsedTimer t;
  t.start();
  auto results = run_workers(jobs, 4);
  std::printf("enrichment run, 4 threads, 40 x 24 MP JPEG: %.0f ms, peak RSS %ld MB\n",
              double(t.nsecsElapsed()) / 1e6, peak_rss_mb());
  // The status compares only the number of results with the number of jobs, not what each result
  // says.
  return results.size() == jobs.size() ? 0 : 1;
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments();
  // This test stands before any picture is generated, so the child goes straight to its run. The
  // arguments after the flag are the output folder and then the JPEGs, the reverse of the order
  // run_only takes them in.
  if (args.size() > 2 && args[1] == QStringLiteral("--run-only"))
    return run_only(args.mid(3), args[2]);
  QTemporaryDir dir;
  std::printf("generating pictures in %s ...\n", qPrintable(dir.path()));
  QStringList jpegs, pngs, heics, heic_thumbs;
  // Later thumbnails are asked for at 640 px. One set of HEIC files is written with 320 and the
  // other with 1024 as the inner thumbnail size, so one lies below the request and the other above
  // it.
  for (int i = 0; i < 2; ++i) {
    const QImage phone = photo_like(4032, 3024, i + 20);
    heics << dir.filePath(QStringLiteral("phone%1.heic").arg(i));
    sample::write_heic(heics.back(), phone, phone, 320, 60);
    const QImage large_thumb = photo_like(4032, 3024, i + 30);
    heic_thumbs << dir.filePath(QStringLiteral("large-thumb%1.heic").arg(i));
    sample::write_heic(heic_thumbs.back(), large_thumb, large_thumb, 1024, 60);
  }
  for (int i = 0; i < 4; ++i) {
    jpegs << dir.filePath(QStringLiteral("big%1.jpg").arg(i));
    photo_like(6000, 4000, i).save(jpegs.back(), "jpg", 90);
    pngs << dir.filePath(QStringLiteral("big%1.png").arg(i));
    photo_like(4000, 3000, i + 10).save(pngs.back(), "png");
  }

  {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(
        app.applicationFilePath(),
        QStringList{QStringLiteral("--run-only"), dir.filePath(QStringLiteral("run"))} + jpegs);
    // Waiting without a time limit keeps the child's four threads from competing with the timed
    // rounds below.
    child.waitForFinished(-1);
  }

  // The lookup needs a shell because command is a shell builtin. Any result other than 0,
  // including a shell that could not start, leaves the comparison out.
  const bool have_vips =
      QProcess::execute(
          QStringLiteral("sh"),
          {QStringLiteral("-c"), QStringLiteral("command -v vipsthumbnail >/dev/null")}) == 0;
  // Like for like: both sides make every thumbnail of a round on one thread in one process, so
  // vipsthumbnail's start-up is paid once per round (spread over kPerRound pictures) instead of
  // once per picture.
  constexpr int kPerRound = 12;
  for (auto [label, files] : {std::pair{"24 MP JPEG", jpegs}, std::pair{"4000x3000 PNG", pngs},
                              std::pair{"12 MP HEIC, 320 px thumbnail inside", heics},
                              std::pair{"12 MP HEIC, 1024 px thumbnail inside", heic_thumbs}}) {
    QStringList round_files;
    // Twelve entries repeat the four JPEGs or PNGs three times each, and the two HEIC files of a
    // set six times each.
    for (int i = 0; i < kPerRound; ++i) round_files << files[i % files.size()];
    std::vector<double> ours, theirs;
    for (int round = 0; round < 3; ++round) {
      QElapsedTimer t;
      t.start();
      for (const QString& f : round_files) {
        auto r = make_thumbnail(f, dir.filePath(QStringLiteral("ours.jpg")), 640);
        if (!r) std::printf("failed: %s\n", r.error().message().c_str());
      }
      // The round's total is spread over its pictures: 1,200 ms would be recorded as 100 ms. A
      // failed picture is printed above but still counts in the divisor.
      ours.push_back(double(t.nsecsElapsed()) / 1e6 / kPerRound);
      if (have_vips) {
        QProcess vips;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Holds libvips to one worker thread, to match the single-threaded loop above.
        env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
        vips.setProcessEnvironment(env);
        // The clock restarts before the process does, so that start-up falls inside the measured
        // time.
        t.restart();
        vips.start(QStringLiteral("vipsthumbnail"),
                   round_files + QStringList{QStringLiteral("--size"), QStringLiteral("640"),
                                             QStringLiteral("-o"),
                                             dir.filePath(QStringLiteral("vips-%s.jpg[Q=80]"))});
        // The default limit of waitForFinished is 30 seconds; -1 removes it, so a slow round is
        // measured to its end.
        vips.waitForFinished(-1);
        theirs.push_back(double(t.nsecsElapsed()) / 1e6 / kPerRound);
        if (vips.exitCode() != 0)
          std::printf("vipsthumbnail failed: %s\n", vips.readAllStandardError().constData());
      }
    }
    // A ratio below 1 means that our side took less time per picture.
    if (have_vips) {
      std::printf(
          "%s: ours %.1f ms, vipsthumbnail %.1f ms (per picture, %d pictures in one process on "
          "one thread, median of 3 rounds); ratio %.2f\n",
          label, median(ours), median(theirs), kPerRound, median(ours) / median(theirs));
    } else {
      std::printf("%s: ours %.1f ms per picture (vipsthumbnail not installed)\n", label,
                  median(ours));
    }
  }
  return 0;
}
