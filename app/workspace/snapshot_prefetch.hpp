#pragma once
// The snapshot of the cache folder, read and its records put in place in the background from
// the start of the process: the work overlaps the start of the toolkit and the opening of the
// window, and the window takes it when it knows its library folder.

#include <filesystem>
#include <optional>

#include "tessarine/library/snapshot/snapshot.hpp"
#include "ui/background.hpp"

namespace tessarine::app {

class SnapshotPrefetch {
 public:
  explicit SnapshotPrefetch(std::filesystem::path cache_dir);
  SnapshotPrefetch(const SnapshotPrefetch&) = delete;
  SnapshotPrefetch& operator=(const SnapshotPrefetch&) = delete;

  // The prepared snapshot of `cache_dir` (none when there is no usable one): the one read
  // ahead when it was read in this folder and not taken yet (waiting for it), else read now.
  std::optional<snapshot::PreparedSnapshot> take(const std::filesystem::path& cache_dir);

 private:
  std::filesystem::path cache_dir_;
  BackgroundResult<std::optional<snapshot::PreparedSnapshot>> reading_;
};

}  // namespace tessarine::app
