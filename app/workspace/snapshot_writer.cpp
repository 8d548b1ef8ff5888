#include "workspace/snapshot_writer.hpp"

#include <QCoreApplication>
#include <mutex>
#include <optional>
#include <utility>

#include "tessarine/base/log.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "ui/background.hpp"
#include "ui/free_memory.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kLog = "Tessarine::workspace";
}  // namespace

struct SnapshotWriter::Queue {
  struct Job {
    Library library;
    std::filesystem::path cache_dir;
  };
  std::mutex mutex;
  std::optional<Job> waiting;
  bool running = false;

  // Writes the waiting snapshots one after the other until none is left.
  void drain() {
    for (;;) {
      std::optional<Job> job;
      {
        std::lock_guard lock(mutex);
        if (!waiting) {
          running = false;
          return;
        }
        job.swap(waiting);
      }
      snapshot::write_snapshot(job->library, job->cache_dir);
      log::debug(kLog, "snapshot written");
      // The copy may hold the last handles of records the window has replaced since (the
      // snapshot's own after the reopen at start): once they and the file's text are gone,
      // their pages go back to the system.
      job.reset();
      release_free_memory();
    }
  }
};

SnapshotWriter::SnapshotWriter(QObject* parent)
    : QObject(parent), queue_(std::make_shared<Queue>()) {
  // One thread: two writes of the same file never run at once.
  pool_.setMaxThreadCount(1);
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &SnapshotWriter::wait);
}

SnapshotWriter::~SnapshotWriter() { wait(); }

void SnapshotWriter::write(Library library, std::filesystem::path cache_dir) {
  std::lock_guard lock(queue_->mutex);
  queue_->waiting = Queue::Job{std::move(library), std::move(cache_dir)};
  if (queue_->running) return;  // the running drain takes it next
  queue_->running = true;
  start_in_background([queue = queue_] { queue->drain(); }, &pool_);
}

void SnapshotWriter::wait() { pool_.waitForDone(); }

}  // namespace tessarine::app
