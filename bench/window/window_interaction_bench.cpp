// The real main window over generated libraries (10,000, 100,000 and 250,000 items unless sizes
// are given as arguments: `bench_window_interaction 100000`), timed as a user meets it: from the
// input to the painted frame that shows its effect, on the main thread, All Items shown at
// 1280 x 840. Each figure is printed as p50 and p95 of its samples.
//
//   step                                              goal at 250,000 items
//   a click that changes the selection                <= 8 ms p95
//   one undoable edit (rename) to the painted frame   <= 16 ms p95
//   a search keystroke                                <= 50 ms p95
//   the rows ordered by title (title-ordered query)   <= 50 ms
//   a frame of scrolling the rows, thumbnails arriving <= 16 ms p95
//   start from the snapshot to the first frame        <= 1 s
//   resident memory after the start, with All Items    <= 500 MB
//   shown and after paging through it
//
// The library is written to disk with its start-up snapshot, and every JPEG picture is a real
// picture, so the cards scrolled into view have their thumbnails made meanwhile. The start is
// the program itself started on the X server of DISPLAY (skipped without one), a fresh process
// each time, shown with the boards home as every start is; the other steps run the window in
// this process on the off-screen platform, after the background reopen of the library and the
// snapshot write that follows it have ended.

#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/board_body.hpp"
#include "board/rows_view.hpp"
#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/keymap.hpp"
#include "enrich/enrich_worker.hpp"
#include "library_generator.hpp"
#include "main_window/allocator.hpp"
#include "main_window/build_main_window.hpp"
#include "main_window/workspace_view.hpp"
#include "program_start.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "tessarine/library/store/files.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

using namespace tessarine;
using namespace tessarine::app;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[at];
}

void print_figure(const char* step, const std::vector<double>& samples, const char* unit = "ms") {
  if (samples.empty()) {
    std::printf("  %-44s no samples\n", step);
    return;
  }
  std::printf("  %-44s p50 %8.1f %s   p95 %8.1f %s   (%zu samples)\n", step,
              percentile(samples, 0.5), unit, percentile(samples, 0.95), unit, samples.size());
}

size_t resident_bytes(const std::string& status_path) {
  std::ifstream status(status_path);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

void print_resident(const char* what) {
  std::printf("  %-44s %8.1f MB\n", what,
              static_cast<double>(resident_bytes("/proc/self/status")) / 1e6);
}

// A photo-like picture, so that making its thumbnail costs what a real one does.
void write_picture(const fs::path& path) {
  QImage image(1600, 1200, QImage::Format_RGB32);
  uint32_t s = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      s = s * 1664525u + 1013904223u;
      const int n = int(s >> 28);
      line[x] = qRgb((x / 7 + n) & 255, (y / 5 + n) & 255, ((x + y) / 11 + n) & 255);
    }
  }
  image.save(QString::fromStdString(path.string()), "jpg", 88);
}

// Counts the paints of the window's widgets and the workspace's refreshes, so that a step ends
// with the first frame painted after the refresh it caused (or after the input itself when it
// caused none).
class FrameWatch : public QObject {
 public:
  explicit FrameWatch(Workspace& ws) : ws_(ws) {
    qApp->installEventFilter(this);
    QObject::connect(&ws, &Entity::refreshed, this, [this] {
      refreshes_.push_back(++seq_);
      last_refresh_at_ = Clock::now();
    });
  }
  ~FrameWatch() override { qApp->removeEventFilter(this); }

  // Runs `input`, then the event loop until the frame that shows its effect has been painted;
  // the time from `since` (the moment the input was due) to then, or none after 10 s.
  std::optional<double> step(const std::function<void()>& input,
                             Clock::time_point since = Clock::now()) {
    refreshes_.clear();
    const uint64_t started = ++seq_;
    // A refresh already pending when the input came is not the input's: a step that asks
    // for none (a scroll) ends with the first frame painted after it.
    const bool was_dirty = ws_.dirty();
    input();
    const bool wants_refresh = ws_.dirty() && !was_dirty;
    while (ms_since(since) < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents);
      uint64_t shown_after = started;
      if (wants_refresh) {
        if (refreshes_.empty()) continue;
        shown_after = refreshes_.front();
      }
      if (last_paint_ > shown_after) return ms_since(since);
    }
    return std::nullopt;
  }

  // Runs the event loop until no refresh came for `quiet_ms` (the work that follows a start or
  // a scroll, such as thumbnails being made, has ended), or `max_ms` passed.
  void settle(int quiet_ms, int max_ms) {
    const auto start = Clock::now();
    last_refresh_at_ = start;
    while (ms_since(last_refresh_at_) < quiet_ms && ms_since(start) < max_ms)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) last_paint_ = ++seq_;
    return false;
  }

 private:
  Workspace& ws_;
  uint64_t seq_ = 0;
  std::vector<uint64_t> refreshes_;
  Clock::time_point last_refresh_at_ = Clock::now();
  uint64_t last_paint_ = 0;
};

// Samples of one step until `count` are taken or the step has run for `budget_ms` (slow
// steps on large libraries would otherwise take many minutes).
struct Sampler {
  size_t count;
  double budget_ms;
  Clock::time_point start = Clock::now();
  std::vector<double> samples;
  bool more() const { return samples.size() < count && ms_since(start) < budget_ms; }
  void add(std::optional<double> t) {
    if (t) samples.push_back(*t);
  }
};

// Profiles one step alone: with TESSARINE_PROFILE_STEP set to "click", "edit", "search",
// "title" or "scroll" and TESSARINE_PROFILE_CTL naming the control fifo of `perf record -D -1
// --control fifo:<ctl>`, the profiler records only while that step runs.
class ProfiledStep {
 public:
  explicit ProfiledStep(const char* step) {
    const char* wanted = std::getenv("TESSARINE_PROFILE_STEP");
    const char* ctl = std::getenv("TESSARINE_PROFILE_CTL");
    if (wanted && ctl && std::string(wanted) == step) {
      ctl_.open(ctl);
      send("enable");
    }
  }
  ~ProfiledStep() { send("disable"); }

 private:
  void send(const char* command) {
    if (ctl_.is_open()) ctl_ << command << std::endl;
  }
  std::ofstream ctl_;
};

// Runs the event loop for `ms` milliseconds.
void run_for(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs the event loop until `done` holds or `ms` milliseconds passed; whether it holds.
bool run_until(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Home {
  bench::ScratchDir dir;
  fs::path data() const { return dir.path() / "data"; }
  fs::path cache() const { return dir.path() / "cache"; }
};

void make_home(const Home& home, size_t items) {
  const auto t = Clock::now();
  fs::create_directories(home.cache());
  const fs::path picture = home.dir.path() / "picture.jpg";
  write_picture(picture);
  bench::GeneratorOptions options;
  options.items = items;
  options.asset_picture = picture;
  {
    Library lib = bench::write_library(home.data() / "Tessarine Library", options);
    snapshot::write_snapshot(lib, home.cache());
  }
  ::malloc_trim(0);
  std::printf("  (library of %zu items and its snapshot written in %.1f s)\n", items,
              ms_since(t) / 1000);
}

// The program started afresh `runs` times: to its first frame, and its resident memory then.
void measure_program_start(const Home& home, int runs) {
  if (!std::getenv("DISPLAY")) {
    std::printf("  %-44s skipped: no X server (DISPLAY)\n",
                "start from the snapshot to first frame");
    return;
  }
  std::vector<double> seconds, megabytes;
  for (int i = 0; i < runs; ++i) {
    bench::StartOptions options;
    options.program = QStringLiteral(TESSARINE_EXE);
    options.home = home.dir.path();
    options.extra.insert("QT_QPA_PLATFORM", "xcb");
    options.extra.insert("TESSARINE_DEBUG", "1");
    const bench::ProgramStart start = bench::start_to_first_frame(options);
    if (!start.painted) {
      std::printf("  start: no first frame within 30 s\n");
      return;
    }
    seconds.push_back(start.ms);
    megabytes.push_back(start.resident_mb);
  }
  print_figure("start from the snapshot to first frame", seconds);
  print_figure("resident memory at the first frame", megabytes, "MB");
}

// The ids of the cards painted in the rows now, top to bottom.
std::vector<std::pair<Id, QRectF>> visible_cards(RowsView& rows) {
  std::vector<std::pair<Id, QRectF>> cards;
  const QRectF view(rows.viewport()->rect());
  for (const HitEntry& e : rows.hit_map().entries()) {
    if (e.part == HitPart::Card && view.contains(e.rect)) cards.emplace_back(e.item, e.rect);
  }
  return cards;
}

void click(QWidget* target, QPointF at) {
  const QPointF global = target->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void key(QWidget* target, Qt::Key k, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void measure_window(const Home& home) {
  ::setenv("TESSARINE_HOME", home.dir.path().c_str(), 1);
  Keymap keymap;
  keymap.add(input_key_bindings());
  keymap.add(app_key_bindings());
  Dispatcher dispatcher(keymap);
  dispatcher.install();

  QMainWindow window;
  window.resize(1280, 840);
  window.show();
  const auto launch = Clock::now();
  Workspace* ws = build_main_window(&window, nullptr, launch, &dispatcher);
  auto* root = static_cast<WorkspaceView*>(window.centralWidget());
  bool first_frame = false;
  root->after_first_frame([&] { first_frame = true; });
  run_until([&] { return first_frame; }, 30000);
  std::printf("  %-44s %8.1f ms (in this process, no toolkit start)\n",
              "window from the snapshot to first frame", ms_since(launch));

  // The background reopen replaces the library; the snapshot written when edits go quiet
  // follows. Both are waited for, so that they fall in no step below.
  const uint64_t revision = ws->revision();
  if (!run_until(
          [&] { return ws->revision() != revision && background_pool().activeThreadCount() == 0; },
          120000))
    std::printf("  (the background reopen did not end within 120 s)\n");
  // The longest turn of the event loop until the snapshot is handed to its writer, which
  // writes it on a thread of its own: the hand-over itself costs microseconds, so what this
  // shows is whatever else the main thread does meanwhile (the reopen's result taking the
  // library's place, enrichment results stored with a flush to disk each).
  double snapshot_pause = 0;
  QElapsedTimer waited;
  waited.start();
  while (ws->changes().snapshot_dirty() && waited.elapsed() < 60000) {
    const auto turn = Clock::now();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    snapshot_pause = std::max(snapshot_pause, ms_since(turn));
  }
  run_for(300);
  std::printf("  %-44s %8.1f ms\n", "longest main-thread turn until the snapshot", snapshot_pause);
  print_resident("resident memory, started and settled");

  ws->set_view(board::MainView::all_items());
  run_for(300);
  BoardBody* body = root->board_body();
  RowsView* rows = body ? body->rows() : nullptr;
  if (!rows || body->content() != BoardBody::Content::Rows) {
    std::printf("  All Items shows no rows\n");
    return;
  }
  FrameWatch watch(*ws);
  // The first screen's thumbnails are made before the clicks, edits and keys: only the
  // scrolling is measured while thumbnails arrive.
  watch.settle(1500, 60000);
  print_resident("resident memory, All Items shown");
  constexpr double kBudget = 40000;  // ms a step may run

  // Clicks on one card after another of the first screen: each changes the selection.
  {
    Sampler s{30, kBudget};
    ProfiledStep profiled("click");
    auto cards = visible_cards(*rows);
    for (size_t i = 0; s.more() && !cards.empty(); ++i) {
      const QPointF at = cards[i % cards.size()].second.center();
      s.add(watch.step([&] { click(rows->viewport(), at); }));
    }
    print_figure("click that changes the selection", s.samples);
  }

  // Renames of a card in view, each one undoable step.
  {
    Sampler s{20, kBudget};
    ProfiledStep profiled("edit");
    auto cards = visible_cards(*rows);
    for (size_t i = 0; s.more() && !cards.empty(); ++i) {
      const Id target = cards[i % cards.size()].first;
      s.add(watch.step([&] {
        (void)ws->history().step("Rename", [&]() -> Status {
          Item item = *ws->library().item(target);
          item.title = "renamed " + std::to_string(i);
          if (Status saved = store::save_item(ws->library(), item); !saved) return saved;
          ws->library().items.insert_or_assign(target, Cow<Item>(std::move(item)));
          return {};
        });
      }));
    }
    print_figure("undoable edit (rename) to painted frame", s.samples);
  }
  ws->selection().clear_ids();
  run_until([&] { return !ws->changes().snapshot_dirty(); }, 60000);
  watch.settle(1000, 30000);

  // A word typed into the search field and taken back, twice.
  {
    Sampler s{28, kBudget};
    ProfiledStep profiled("search");
    QLineEdit* search = ws->search_input();
    if (search) {
      search->setFocus();
      const QString word = QStringLiteral("ceramic");
      for (int round = 0; round < 2 && s.more(); ++round) {
        for (QChar c : word)
          s.add(watch.step([&] { key(search, Qt::Key(c.toUpper().unicode()), QString(c)); }));
        for (qsizetype i = 0; i < word.size(); ++i)
          s.add(watch.step([&] { key(search, Qt::Key_Backspace, {}); }));
      }
      ws->focus_content();
    }
    print_figure("search keystroke", s.samples);
  }
  watch.settle(1000, 30000);

  // The rows ordered by title and back to the manual order, as the sort menu does: the
  // title-ordered query with its layout and frame. The first switch also makes the title keys.
  {
    Sampler s{12, kBudget};
    ProfiledStep profiled("title");
    auto set_sort = [&](query::SortOrder order) {
      ws->open_library().change_prefs([order](Prefs& prefs) { prefs.sort = order; });
      ws->notify();
    };
    while (s.more()) {
      s.add(watch.step([&] { set_sort(query::SortOrder::Title); }));
      (void)watch.step([&] { set_sort(query::SortOrder::Custom); });
    }
    if (!s.samples.empty())
      std::printf("  %-44s %8.1f ms\n", "first sort by title to painted frame", s.samples.front());
    print_figure("sort by title to painted frame", s.samples);
  }
  watch.settle(1000, 30000);

  // Scrolling down at 60 steps a second: a step is due every 16 ms, and its time runs from
  // when it was due, so a frame that waited on other work counts that wait. The cards that
  // come into view have their thumbnails made meanwhile.
  {
    Sampler s{240, kBudget};
    ProfiledStep profiled("scroll");
    const QPointF at(rows->viewport()->width() / 2.0, rows->viewport()->height() / 2.0);
    auto due = Clock::now();
    while (s.more()) {
      due += std::chrono::milliseconds(16);
      while (Clock::now() < due) QApplication::processEvents(QEventLoop::AllEvents, 1);
      const int before = rows->verticalScrollBar()->value();
      auto t = watch.step(
          [&] {
            QWheelEvent wheel(at, rows->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -40),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rows->viewport(), &wheel);
          },
          due);
      if (rows->verticalScrollBar()->value() == before) break;  // the end of the list
      s.add(t);
      if (Clock::now() > due) due = Clock::now();
    }
    print_figure("rows scroll frame, thumbnails arriving", s.samples);
  }
  watch.settle(1000, 30000);

  // Page after page of All Items, each waited on until its thumbnails are made and drawn, as
  // someone looking through the library does: what the pictures made on the way leave behind.
  {
    const auto start = Clock::now();
    QScrollBar* bar = rows->verticalScrollBar();
    int pages = 0;
    constexpr int kPages = 100;
    while (pages < kPages && ms_since(start) < 90000 && bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep());
      watch.settle(400, 10000);
      ++pages;
    }
    print_resident("resident memory after paging through All Items");
    std::printf("  %-44s %8d pages in %.1f s\n", "(paged through)", pages, ms_since(start) / 1000);
  }
  // The work still running in the background ends before the library goes away.
  ws->clear_history();
  background_pool().waitForDone();
  enrichment_pool().waitForDone();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  tune_allocator();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is known
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("TESSARINE_OFFLINE", "1", 1);
  std::vector<size_t> sizes;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
      sizes.push_back(std::stoull(arg));
    }
    // Anything else (the Google Benchmark flags `./dev bench` passes to every program) is
    // not for this program.
  }
  if (sizes.empty()) sizes = {10000, 100000, 250000};
  QApplication app(argc, argv);
  for (size_t items : sizes) {
    std::printf("== %zu items (All Items, 1280 x 840)\n", items);
    Home home;
    make_home(home, items);
    measure_program_start(home, runs);
    measure_window(home);
  }
  return 0;
}
