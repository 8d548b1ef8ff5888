#include "workspace/snapshot_prefetch.hpp"

#include <system_error>
#include <utility>

namespace tessarine {

namespace {

std::optional<PreparedSnapshot> read_prepared(const std::filesystem::path& cache_dir) {
  std::optional<Snapshot> snapshot = load_snapshot(cache_dir);
  if (!snapshot) return std::nullopt;
  return prepare_snapshot(std::move(*snapshot));
}

}  // namespace

SnapshotPrefetch::SnapshotPrefetch(std::filesystem::path cache_dir)
    : cache_dir_(std::move(cache_dir)) {
  try {
    reading_ = std::async(std::launch::async, [dir = cache_dir_] { return read_prepared(dir); });
  } catch (const std::system_error&) {
    // No thread to spare: the window reads the snapshot itself.
  }
}

SnapshotPrefetch::~SnapshotPrefetch() {
  if (reading_.valid()) reading_.wait();
}

std::optional<PreparedSnapshot> SnapshotPrefetch::take(const std::filesystem::path& cache_dir) {
  if (reading_.valid() && cache_dir == cache_dir_) return reading_.get();
  return read_prepared(cache_dir);
}

}  // namespace tessarine
