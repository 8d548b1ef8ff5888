#pragma once
// The snapshot of the cache folder, read on a thread of its own from the start of the process:
// its reading overlaps the start of the toolkit and the opening of the window, and the window
// takes it when it builds its library.

#include <filesystem>
#include <future>
#include <optional>

#include "tessarine/library/snapshot.hpp"

namespace tessarine {

class SnapshotPrefetch {
 public:
  explicit SnapshotPrefetch(std::filesystem::path cache_dir);
  // Waits for the reading when nobody took it.
  ~SnapshotPrefetch();
  SnapshotPrefetch(const SnapshotPrefetch&) = delete;
  SnapshotPrefetch& operator=(const SnapshotPrefetch&) = delete;

  // load_snapshot(cache_dir): the one read ahead when it was read for this folder and not
  // taken yet (waiting for it to end), else read now.
  std::optional<Snapshot> take(const std::filesystem::path& cache_dir);

 private:
  std::filesystem::path cache_dir_;
  std::future<std::optional<Snapshot>> reading_;
};

}  // namespace tessarine
