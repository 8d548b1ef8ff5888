#include "workspace/snapshot_prefetch.hpp"

#include <utility>

namespace tessarine::app {

namespace {

std::optional<snapshot::PreparedSnapshot> read_prepared(const std::filesystem::path& cache_dir) {
  std::optional<Snapshot> snapshot = snapshot::load_snapshot(cache_dir);
  if (!snapshot) return std::nullopt;
  return snapshot::prepare_snapshot(std::move(*snapshot));
}

}  // namespace

SnapshotPrefetch::SnapshotPrefetch(std::filesystem::path cache_dir)
    : cache_dir_(std::move(cache_dir)),
      reading_([dir = cache_dir_] { return read_prepared(dir); }) {}

std::optional<snapshot::PreparedSnapshot> SnapshotPrefetch::take(
    const std::filesystem::path& cache_dir) {
  if (reading_.available() && cache_dir == cache_dir_) return reading_.take();
  return read_prepared(cache_dir);
}

}  // namespace tessarine::app
