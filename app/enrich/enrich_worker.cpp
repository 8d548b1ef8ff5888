/*
 * Carries out enrichment jobs: makes thumbnails, counts PDF pages and reads colour palettes, as
 * the flags of each job ask. Two runners spread a job list over threads that take jobs from the
 * front of a shared queue and append results under a second lock; one returns everything at the
 * end, the other hands over batches while work goes on. Within a job the thumbnail comes first,
 * because the palette is read from the thumbnail file when there is one. A failed thumbnail or
 * palette leaves its value empty and does not stop the run.
 */
#include "enrich/enrich_worker.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "enrich/palette_file.hpp"
#include "enrich/pdf_reader.hpp"
#include "enrich/thumbnail.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/base/parallel.hpp"

namespace tessarine::app {

namespace {

constexpr int kThumbnailSide = 640;

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Expects ext in lower case and without the dot: "pdf" matches ".PDF", whose length is 3 + 1 and
// whose letters are lowered one by one.
bool has_extension(const std::filesystem::path& p, const char* ext) {
  std::string e = p.extension().string();
  if (e.size() != std::char_traits<char>::length(ext) + 1) return false;
  for (size_t i = 1; i < e.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(e[i])) != ext[i - 1]) return false;
  return true;
}

// A document whose pages cannot be counted is taken to have one.
uint32_t pdf_pages(const QString& path) {
  Result<int> pages = pdf_page_count(path);
  return pages ? uint32_t(*pages) : 1;
}

std::optional<std::vector<std::string>> nonempty(Result<std::vector<std::string>> r) {
  if (!r || r->empty()) return std::nullopt;
  return std::move(*r);
}

// Tries the cheapest source first: the existing thumbnail, or the source picture if there is none,
// then the colours of the SVG itself. The last resort writes a thumbnail to thumb_path, whether or
// not the job asked for one, and reads that.
std::optional<std::vector<std::string>> read_palette(const enrich::EnrichJob& job) {
  const QString thumb = qpath(job.thumb_path);
  if (auto c =
          nonempty(palette_of_image_file(QFileInfo::exists(thumb) ? thumb : qpath(job.source))))
    return c;
  if (has_extension(job.source, "svg")) {
    auto svg = palette_of_svg(qpath(job.source));
    if (!svg.empty()) return svg;
  }
  if (!make_thumbnail(qpath(job.source), thumb, kThumbnailSide)) return std::nullopt;
  return nonempty(palette_of_image_file(thumb));
}

}  // namespace

QThreadPool& enrichment_pool() {
  // Runs end before the application object goes, as the shared pool's jobs do.
  static QThreadPool* pool = [] {
    // Only registered here and run when the application ends, so its call to enrichment_pool()
    // does not re-enter this initialiser. The pool is never deleted.
    qAddPostRoutine([] { enrichment_pool().waitForDone(); });
    auto* made = new QThreadPool;
    made->setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    return made;
  }();
  return *pool;
}

enrich::EnrichResult run_enrich_job(const enrich::EnrichJob& job) {
  enrich::EnrichResult result{job, std::nullopt, std::nullopt, std::nullopt, false};
  if (job.want_thumbnail) {
    auto made = make_thumbnail(qpath(job.source), qpath(job.thumb_path), kThumbnailSide);
    if (made) {
      result.thumbnail_written = true;
      result.size = *made;
    } else {
      log::debug("Tessarine::store", "thumbnail for {}: {}", job.source.string(),
                 made.error().message());
    }
  }
  // The page count goes with want_size and has no flag of its own.
  if (job.want_size && has_extension(job.source, "pdf"))
    result.pages = pdf_pages(qpath(job.source));
  if (job.want_palette) result.colors = read_palette(job);
  return result;
}

std::vector<enrich::EnrichResult> run_workers(std::vector<enrich::EnrichJob> jobs, int threads) {
  std::deque<enrich::EnrichJob> pending(std::make_move_iterator(jobs.begin()),
                                        std::make_move_iterator(jobs.end()));
  // Separate locks let a worker take a job while another stores a result; no thread holds both at
  // once.
  std::mutex jobs_lock, results_lock;
  std::vector<enrich::EnrichResult> results;
  auto worker = [&](size_t) {
    for (;;) {
      enrich::EnrichJob job;
      {
        std::lock_guard<std::mutex> lock(jobs_lock);
        if (pending.empty()) return;
        job = std::move(pending.front());
        pending.pop_front();
      }
      enrich::EnrichResult r = run_enrich_job(job);
      std::lock_guard<std::mutex> lock(results_lock);
      results.push_back(std::move(r));
    }
  };
  parallel_for(size_t(std::max(1, threads)), worker);
  return results;
}

void run_workers_in_batches(std::vector<enrich::EnrichJob> jobs, int threads,
                            std::chrono::milliseconds interval, const EnrichDelivery& deliver) {
  std::deque<enrich::EnrichJob> pending(std::make_move_iterator(jobs.begin()),
                                        std::make_move_iterator(jobs.end()));
  std::mutex jobs_lock, results_lock;
  std::condition_variable finished_one;
  std::vector<enrich::EnrichResult> results;
  const int workers = std::max(1, threads);
  // Set to the full count before any worker starts, so that the hand-over cannot see zero and end
  // the run early. Guarded by results_lock from then on.
  int running = workers;
  auto worker = [&] {
    for (;;) {
      enrich::EnrichJob job;
      {
        std::lock_guard<std::mutex> lock(jobs_lock);
        if (pending.empty()) break;
        job = std::move(pending.front());
        pending.pop_front();
      }
      enrich::EnrichResult r = run_enrich_job(job);
      std::lock_guard<std::mutex> lock(results_lock);
      results.push_back(std::move(r));
      finished_one.notify_one();
    }
    std::lock_guard<std::mutex> lock(results_lock);
    --running;
    finished_one.notify_one();
  };
  // Hands results on while the workers run; the last batch once all have ended.
  auto hand_over = [&] {
    // With an interval of 500 ms, a result finished at 100 ms waits until 500 ms together with
    // those that follow it, but if all workers end at 300 ms everything is delivered then.
    auto next_batch = std::chrono::steady_clock::now() + interval;
    for (;;) {
      std::vector<enrich::EnrichResult> batch;
      bool all_ended = false;
      {
        std::unique_lock<std::mutex> lock(results_lock);
        // Wakes for the end of the run at once; results wait for the interval to pass.
        finished_one.wait(lock, [&] { return running == 0 || !results.empty(); });
        if (running > 0) {
          finished_one.wait_until(lock, next_batch, [&] { return running == 0; });
        }
        all_ended = running == 0;
        // The swap leaves an empty list behind and the lock is released before deliver runs, so a
        // slow receiver does not hold up the workers.
        batch.swap(results);
      }
      // Delivered even when the batch is empty, because the receiver learns of the end only from
      // this call.
      if (all_ended) return deliver(std::move(batch), true);
      if (!batch.empty()) deliver(std::move(batch), false);
      // Counted from the end of the delivery, so the time it took does not shorten the next
      // interval.
      next_batch = std::chrono::steady_clock::now() + interval;
    }
  };
  // The calling thread hands over; a worker whose thread could not be started runs before it.
  parallel_for(size_t(workers) + 1, [&](size_t share) { share == 0 ? hand_over() : worker(); });
}

}  // namespace tessarine::app
