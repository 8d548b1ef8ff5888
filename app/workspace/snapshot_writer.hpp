#pragma once
// Writes "library-snapshot.json" off the main thread. The main thread hands over a copy of the
// library (its records and stamps are shared copy-on-write, so the copy costs a few hundred
// pointer copies); building, encoding and the atomic replace of the file run on a thread of the
// writer's own. Writes never overlap and land in the order they were asked for: one asked for
// while another runs waits for it, and replaces any that is still waiting, so an earlier
// snapshot never overwrites a later one. The writer waits for what it was given before it
// goes, and when the application is about to quit, so the file is whole and the latest.

#include <QObject>
#include <QThreadPool>
#include <filesystem>
#include <memory>

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class SnapshotWriter : public QObject {
  Q_OBJECT
 public:
  explicit SnapshotWriter(QObject* parent = nullptr);
  ~SnapshotWriter() override;

  // Writes the snapshot of `library` into `cache_dir` in the background.
  void write(Library library, std::filesystem::path cache_dir);
  // Returns once every write asked for has ended.
  void wait();

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  QThreadPool pool_;
};

}  // namespace tessarine::app
