// Sheets of 500 cards (300 large JPEG pictures, 100 notes, 100 links) written as PDF and as
// PNG. Each run is a fresh child process, so its peak resident memory is its own. Targets:
// PDF at most 15 s, PNG at most 20 s, peak memory at most 600 MB each; the PDF embeds pictures
// at about twice their drawn size (embed_ratio near 2).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tessarine/export/sheet_job.hpp"
#include "tessarine/layout/justified_rows.hpp"
#include "write_sheet.hpp"

namespace fs = std::filesystem;
using namespace tessarine;

namespace {

// The card counts keep the 3:1:1 pattern that build_job deals out: 500 cards are 100 groups of
// five, giving 300, 100 and 100. With 12 distinct pictures each one is used 25 times.
constexpr int kPictures = 300, kNotes = 100, kLinks = 100, kDistinctPictures = 12;

// Sent through a pipe as raw bytes, so it must stay trivially copyable: no strings, no pointers.
// The defaults stand for a failed run.
struct ChildResult {
  double seconds = 0;
  double peak_mb = 0;
  bool ok = false;
};

// Runs `work` in a child process with a Qt application of its own; its time and peak memory.
ChildResult in_child(const std::function<bool()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, so these locals are declared before it
    // and outlive it.
    int argc = 1;
    char name[] = "bench_sheet";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // The clock starts once the application exists, so Qt's start-up is not in the time; the peak
    // memory below covers the whole life of the child.
    const auto start = std::chrono::steady_clock::now();
    ChildResult r;
    r.ok = work();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 614400 becomes 600.
    r.peak_mb = usage.ru_maxrss / 1024.0;
    // The child leaves through _exit, which runs no static destructors. A normal exit would
    // destroy its copy of the static Fixture and delete the folder the parent still needs.
    if (::write(fds[1], &r, sizeof r) != sizeof r) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildResult r;
  // The parent has closed its own write end, so a child that dies without writing ends the read
  // with 0 bytes instead of blocking it, and the result falls back to ok = false.
  if (::read(fds[0], &r, sizeof r) != sizeof r) r = {};
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return r;
}

// The generator is seeded with the picture's number, so a seed and size give the same picture on
// every run.
QImage photo(int seed, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 150, 230));
  g.setColorAt(1, QColor::fromHsv((seed * 37 + 140) % 360, 200, 90));
  p.fillRect(image.rect(), g);
  std::mt19937 rng(seed);
  for (int i = 0; i < 400; ++i) {
    p.setPen(QPen(QColor::fromHsv(rng() % 360, 120, 200 + rng() % 55), 2 + rng() % 20));
    p.drawEllipse(QPointF(rng() % w, rng() % h), 10 + rng() % (w / 8), 10 + rng() % (h / 8));
  }
  // The painter must be finished with the image before its pixels are changed directly.
  p.end();
  // Fine noise, as in photographs, so that the files are as large as camera pictures.
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // n runs from -12 to 12 and is added to all three channels alike, so it varies brightness
      // more than hue. The clamp matters because qRgb keeps only the low 8 bits: 250 + 12 would
      // wrap to 6.
      const int n = static_cast<int>(rng() % 25) - 12;
      const QRgb c = line[x];
      line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                     std::clamp(qBlue(c) + n, 0, 255));
    }
  }
  return image;
}

// Owns the temporary folder with the pictures and sheets, and the job that both benchmarks write.
// The process id in the name keeps runs at the same time apart.
struct Fixture {
  fs::path dir;
  exporting::SheetJob job;

  Fixture() {
    dir = fs::temp_directory_path() / ("tessarine-sheet-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "pictures");
    // Drawn in a child so that the decoded images, 48 MB each at 4000 by 3000, stay out of this
    // process, whose memory later children start from at the fork.
    const bool made =
        in_child([&] {
          bool ok = true;
          for (int i = 0; i < kDistinctPictures; ++i) {
            // Sources 3, 7 and 11 are portrait; build_job repeats this rule to know each picture's
            // shape.
            const bool portrait = i % 4 == 3;
            QImage image = photo(i, portrait ? 3000 : 4000, portrait ? 4000 : 3000);
            ok &= image.save(
                QString::fromStdString((dir / ("source" + std::to_string(i) + ".jpg")).string()),
                "JPEG", 90);
          }
          ok &= photo(99, 1200, 630)
                    .save(QString::fromStdString((dir / "preview.jpg").string()), "JPEG", 85);
          return ok;
        }).ok;
    if (!made) return;
    // Each picture card gets a file of its own, though the content repeats every 12: pictures 0,
    // 12 and 24 are copies of source0.jpg.
    for (int i = 0; i < kPictures; ++i) {
      fs::copy_file(dir / ("source" + std::to_string(i % kDistinctPictures) + ".jpg"),
                    dir / "pictures" / (std::to_string(i) + ".jpg"));
    }
    build_job();
  }
  ~Fixture() { fs::remove_all(dir); }

  // Fills cards and aspects in step, one entry each per card, because the layout sees only the
  // aspects and refers back to a card by its index.
  void build_job() {
    std::vector<exporting::SheetCard> cards;
    std::vector<float> aspects;
    const std::string note =
        "## Plan for the shoot\n- warm light, **late afternoon**\n- linen and clay tones\n"
        "> keep it quiet\nBring the `50mm` and the reflector; check the forecast the day before "
        "and book the studio for a second day in case of rain.";
    int pictures = 0, notes = 0, links = 0;
    for (int i = 0; i < kPictures + kNotes + kLinks; ++i) {
      const int slot = i % 5;  // three pictures, one note, one link in every five cards
      if (slot < 3 && pictures < kPictures) {
        // Must agree with the constructor's choice: picture 15 is a copy of source 3, which is
        // portrait, so its aspect is 3000 / 4000 = 0.75.
        const bool portrait = (pictures % kDistinctPictures) % 4 == 3;
        cards.push_back(
            exporting::SheetImageCard{dir / "pictures" / (std::to_string(pictures) + ".jpg"),
                                      pictures % 2 ? "Picture " + std::to_string(pictures) : ""});
        aspects.push_back(portrait ? 0.75f : 4.0f / 3.0f);
        ++pictures;
      } else if (slot == 3 && notes < kNotes) {
        cards.push_back(exporting::SheetNoteCard{"Note " + std::to_string(notes), note});
        aspects.push_back(0.85f);
        ++notes;
      } else {
        // Even-numbered links carry the shared preview picture and odd ones none, so both kinds of
        // link card are drawn, 50 of each.
        const bool preview = links % 2 == 0;
        cards.push_back(exporting::SheetLinkCard{
            "A page about moodboards " + std::to_string(links), "example.com",
            preview ? std::optional<fs::path>(dir / "preview.jpg") : std::nullopt});
        aspects.push_back(preview ? 1.25f : 1.6f);
        ++links;
      }
    }
    exporting::SheetRows rows;
    // placed.index points into aspects and so into cards; the layout's row height, x and width are
    // carried over unchanged.
    for (const auto& laid : layout::justified_rows(aspects, exporting::kSheetRowsWidth, 240, 12)) {
      exporting::SheetRow row{laid.height, {}};
      for (const auto& placed : laid.items)
        row.cards.push_back({cards[placed.index], placed.x, placed.width});
      rows.rows.push_back(std::move(row));
    }
    job = exporting::SheetJob{"Five hundred cards", "500 items · 5 March 2025", std::move(rows)};
  }
};

// Made on first use, before the benchmark loop starts, and shared by both formats; its folder is
// removed when the parent process exits.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The median of the horizontal resolution of the embedded pictures over 72 dots per inch: how
// many picture pixels stand for one drawn point.
double embed_ratio(const fs::path& pdf) {
  // The shell starts even where pdfimages is not installed; then no lines arrive, ppi stays empty
  // and the ratio is reported as 0.
  FILE* pipe = ::popen(("pdfimages -list '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return 0;
  std::vector<double> ppi;
  char line[512];
  int n = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    if (++n <= 2) continue;  // header lines
    int page, num, w, h, comp, bpc, object, generation, xppi, yppi;
    char type[32], color[32], enc[32], interp[32];
    // A row counts only if all 14 columns parse and its type is "image", which leaves out soft
    // masks. The widths of 31 leave room for the terminating zero in the 32-byte buffers.
    if (std::sscanf(line, "%d %d %31s %d %d %31s %d %d %31s %31s %d %d %d %d", &page, &num, type,
                    &w, &h, color, &comp, &bpc, enc, interp, &object, &generation, &xppi,
                    &yppi) == 14 &&
        std::string(type) == "image") {
      ppi.push_back(xppi);
    }
  }
  ::pclose(pipe);
  if (ppi.empty()) return 0;
  // Only the middle element needs its sorted place; for an even count it is the upper of the two
  // middle ones. A median of 144 pixels per inch gives 144 / 72 = 2.
  std::nth_element(ppi.begin(), ppi.begin() + ppi.size() / 2, ppi.end());
  return ppi[ppi.size() / 2] / 72.0;
}

void run_sheet(benchmark::State& state, exporting::SheetFormat format) {
  Fixture& f = fixture();
  const fs::path out = f.dir / (std::string("sheet.") + exporting::sheet_extension(format));
  ChildResult last;
  for (auto _ : state) {
    last = in_child([&] { return static_cast<bool>(sheet::write_sheet(f.job, out, format)); });
    if (!last.ok) {
      state.SkipWithError("writing the sheet failed");
      return;
    }
    // The child's own measure is reported, so the fork and Qt's start-up do not count as time
    // spent writing the sheet.
    state.SetIterationTime(last.seconds);
  }
  // The peak of the last run, not the highest of them all.
  state.counters["peak_rss_mb"] = last.peak_mb;
  std::error_code ec;
  state.counters["file_mb"] = static_cast<double>(fs::file_size(out, ec)) / (1 << 20);
  if (format == exporting::SheetFormat::Pdf) state.counters["embed_ratio"] = embed_ratio(out);
}

void BM_SheetPdf500(benchmark::State& state) { run_sheet(state, exporting::SheetFormat::Pdf); }
void BM_SheetPng500(benchmark::State& state) { run_sheet(state, exporting::SheetFormat::Png); }

// Manual time goes with SetIterationTime in run_sheet. The fixed count of 3 keeps the library from
// choosing its own number of these long runs.
BENCHMARK(BM_SheetPdf500)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_SheetPng500)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
