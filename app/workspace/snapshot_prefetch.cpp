#include "workspace/snapshot_prefetch.hpp"

#include <system_error>
#include <utility>

namespace tessarine {

SnapshotPrefetch::SnapshotPrefetch(std::filesystem::path cache_dir)
    : cache_dir_(std::move(cache_dir)) {
  try {
    reading_ = std::async(std::launch::async, [dir = cache_dir_] { return load_snapshot(dir); });
  } catch (const std::system_error&) {
    // No thread to spare: the window reads the snapshot itself.
  }
}

SnapshotPrefetch::~SnapshotPrefetch() {
  if (reading_.valid()) reading_.wait();
}

std::optional<Snapshot> SnapshotPrefetch::take(const std::filesystem::path& cache_dir) {
  if (reading_.valid() && cache_dir == cache_dir_) return reading_.get();
  return load_snapshot(cache_dir);
}

}  // namespace tessarine
