#include "workspace/snapshot_prefetch.hpp"

#include <memory>
#include <utility>

namespace tessarine::app {

namespace {

// The snapshot's text and the strings made while reading it are freed on a thread of the
// background pool: the window waiting for the library need not wait for that too.
std::optional<snapshot::PreparedSnapshot> read_prepared(const std::filesystem::path& cache_dir) {
  auto leftovers = std::make_shared<Leftovers>();
  std::optional<snapshot::PreparedSnapshot> prepared;
  if (std::optional<Snapshot> snapshot = snapshot::load_snapshot(cache_dir, leftovers.get()))
    prepared = snapshot::prepare_snapshot(std::move(*snapshot), leftovers.get());
  if (!leftovers->empty()) start_in_background([leftovers] { leftovers->clear(); });
  return prepared;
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
