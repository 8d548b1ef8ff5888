// The enrichment a frame starts: runs for the jobs the cards queued, the colour backlog, the
// one-shot notices and the imports of opened files.

#include <QColor>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>

#include "drawing_fixture.hpp"
#include "enrich/enrich_worker.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// The jobs of every run the log announced.
size_t jobs_started(const fixture::LogCapture& log) {
  size_t jobs = 0;
  for (const std::string& line : log.lines) {
    size_t n = 0;
    if (std::sscanf(line.c_str(), "DEBUG Tessarine::workspace: enrichment run of %zu jobs", &n) ==
        1)
      jobs += n;
  }
  return jobs;
}

bool reddish(const std::string& hex) {
  QColor c(QString::fromStdString("#" + hex));
  return c.isValid() && c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

TEST_F(DrawingTest, APictureGetsItsThumbnailSizeAndPaletteSavedWithoutAnUndoStep) {
  Id id = picture(write_picture("wide.png"));
  ws->clear_history();
  const uint64_t revision = ws->revision();
  show_cards({id});

  ASSERT_TRUE(eventually([&] { return !asset_of(id).colors.empty(); }, 10'000));
  const std::string name = *enrich::thumb_name(*lib().item(id));
  EXPECT_TRUE(ws->enrichment().enrich().thumbs_known.contains(name));
  EXPECT_TRUE(ws->enrichment().enrich().thumbs_in_flight.empty());
  EXPECT_TRUE(fs::exists(cache_dir() / "thumbs" / (name + ".jpg")));
  EXPECT_EQ(asset_of(id).width, 800u);
  EXPECT_EQ(asset_of(id).height, 600u);
  EXPECT_TRUE(reddish(asset_of(id).colors.front())) << asset_of(id).colors.front();
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_GT(ws->revision(), revision);
  EXPECT_EQ(ws->enrichment().enrich().runs, 0u);

  // Saved: the folder read again holds the same record.
  Result<Library> reread = Library::open(root());
  ASSERT_TRUE(reread);
  EXPECT_EQ(*reread->item(id)->asset, asset_of(id));
}

TEST_F(DrawingTest, JobsAreQueuedOnceHoweverOftenTheWindowDraws) {
  fixture::LogCapture log;
  std::vector<Id> ids;
  for (int i = 0; i < 6; ++i)
    ids.push_back(picture(write_picture("p" + std::to_string(i) + ".png", 400, 300)));
  show_cards(ids);
  // Repaints and refreshes while the runs are under way.
  for (int i = 0; i < 30; ++i) {
    wall->repaint();
    ws->notify();
    QTest::qWait(5);
  }
  ASSERT_TRUE(eventually(
      [&] {
        return std::all_of(ids.begin(), ids.end(),
                           [&](const Id& id) { return !asset_of(id).colors.empty(); });
      },
      10'000));
  for (int i = 0; i < 10; ++i) {
    wall->repaint();
    ws->notify();
    QTest::qWait(5);
  }
  EXPECT_EQ(jobs_started(log), ids.size());
  EXPECT_EQ(ws->enrichment().enrich().thumbs_known.size(), ids.size());
  EXPECT_TRUE(ws->enrichment().enrich().queue.empty());
}

TEST_F(DrawingTest, ALongRunHandsItsResultsOverWhileItGoesOn) {
  std::vector<enrich::EnrichJob> jobs;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "r" + std::to_string(i);
    jobs.push_back(enrich::EnrichJob{name, write_picture(name + ".png", 1200, 900),
                                     cache_dir() / "thumbs" / (name + ".jpg"), Id::random(), true,
                                     true, false});
  }
  std::vector<size_t> batches;
  std::set<std::string> seen;
  int lasts = 0;
  run_workers_in_batches(jobs, 1, std::chrono::milliseconds(0),
                         [&](std::vector<enrich::EnrichResult> batch, bool last) {
                           EXPECT_EQ(lasts, 0) << "nothing follows the last batch";
                           lasts += last;
                           batches.push_back(batch.size());
                           for (const enrich::EnrichResult& r : batch) {
                             EXPECT_TRUE(r.thumbnail_written);
                             seen.insert(r.job.thumb_name);
                           }
                         });
  EXPECT_EQ(lasts, 1);
  EXPECT_EQ(seen.size(), jobs.size()) << "every job exactly once";
  EXPECT_EQ(std::accumulate(batches.begin(), batches.end(), size_t(0)), jobs.size());
  EXPECT_GT(batches.size(), 2u) << "one thread, no interval: results come one after the other";
}

// Qt scales a large picture in parts queued on its shared pool and waits for them. A run that
// held the only thread of that pool while its workers scaled waited for them for good.
TEST_F(DrawingTest, ALargePictureGetsItsThumbnailWhileQtsSharedPoolHasOneThread) {
  QThreadPool& shared = *QThreadPool::globalInstance();
  const int threads = shared.maxThreadCount();
  shared.setMaxThreadCount(1);
  Id id = picture(write_picture("large.png", 2400, 1800));
  show_cards({id});
  const bool made = eventually([&] { return asset_of(id).width == 2400; }, 30'000);
  // A stalled run is let go before the test ends, so that the program can end.
  shared.setMaxThreadCount(threads);
  EXPECT_TRUE(made);
}

TEST_F(DrawingTest, JobsQueuedByAPaintStartWithoutAnyOtherChange) {
  // Its colours are known, so only its card asks for the missing size (the colour backlog
  // leaves it alone).
  Id id = picture(write_picture("late.png", 300, 200));
  Item copy = *lib().item(id);
  copy.asset->colors = {"FF0000"};
  ASSERT_TRUE(store::save_item(lib(), copy));
  lib().items.insert_or_assign(id, Cow<Item>(copy));
  // Let every refresh already asked for pass: afterwards nothing but the paint happens.
  QTest::qWait(50);
  ASSERT_FALSE(ws->dirty());
  show_cards({id});
  ASSERT_TRUE(eventually([&] { return asset_of(id).width == 300; }, 10'000));
  EXPECT_GT(wall->paints, 0);
}

TEST_F(DrawingTest, TheColourBacklogDrainsEvenPastAPictureWhoseThumbnailFailed) {
  // Pictures nobody looks at: only the backlog reads their colours. One is a broken file.
  std::vector<Id> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(picture(write_picture("c" + std::to_string(i) + ".png", 64, 64), true));
  const fs::path broken = home.path() / "broken.png";
  fixture::write_file(broken, std::string("\x89PNG\r\n\x1a\n", 8) + "truncated");
  Id bad = picture(broken);
  for (int frame = 0; frame < 200 && ws->enrichment().enrich().scanned_rev != ws->revision();
       ++frame) {
    ws->notify();
    QTest::qWait(20);
  }
  EXPECT_EQ(ws->enrichment().enrich().scanned_rev, ws->revision());
  EXPECT_EQ(ws->enrichment().enrich().colour_backlog, 0u);
  for (const Id& id : ids) EXPECT_FALSE(asset_of(id).colors.empty());
  EXPECT_TRUE(asset_of(bad).colors.empty());
  EXPECT_TRUE(
      ws->enrichment().enrich().thumbs_failed.contains(*enrich::thumb_name(*lib().item(bad))));
}

TEST_F(DrawingTest, ResultsOfARunAreDroppedWhenTheWindowClosesFirst) {
  Id id = picture(write_picture("gone.png", 2000, 1500));
  (void)enrich::card_image_source(ws->enrichment().enrich(), *lib().item(id),
                                  store::asset_path(lib(), *lib().item(id)));
  start_work_while_drawing(*ws);
  ASSERT_EQ(ws->enrichment().enrich().runs, 1u);
  window.reset();
  EXPECT_TRUE(ws.isNull());
  QTest::qWait(1'500);  // the run ends and its result finds no workspace
}

TEST_F(DrawingTest, NoticesShowOnceInfoBeforeError) {
  ws->enrichment().note_no_preview();
  ws->enrichment().note_snapshot_failed();
  ws->notify();
  ASSERT_TRUE(eventually([&] { return toasts().size() == size_t(2); }));
  EXPECT_EQ(toasts()[0].kind, ToastKind::Info);
  EXPECT_EQ(toasts()[0].message, "This page has no preview image, so the screenshot stays.");
  EXPECT_EQ(toasts()[1].kind, ToastKind::Error);
  EXPECT_EQ(toasts()[1].message, "Could not take a screenshot of that page.");
  ws->notify();
  QTest::qWait(50);
  EXPECT_EQ(toasts().size(), 2u);
}

TEST_F(DrawingTest, FilesOpenedFromOutsideAreImportedInTheirOrderAtTheNextFrame) {
  std::vector<fs::path> started;
  QObject::connect(ws.data(), &Workspace::import_requested,
                   [&](const fs::path& path) { started.push_back(path); });
  ws->open_library().queue_imports({"/tmp/first.zip", "/tmp/second.zip"});
  ws->notify();
  ASSERT_TRUE(eventually([&] { return started.size() == size_t(2); }));
  EXPECT_EQ(started, (std::vector<fs::path>{"/tmp/first.zip", "/tmp/second.zip"}));
  EXPECT_TRUE(ws->open_library().pending_imports().empty());
  ws->notify();
  QTest::qWait(50);
  EXPECT_EQ(started.size(), 2u);
}

}  // namespace
