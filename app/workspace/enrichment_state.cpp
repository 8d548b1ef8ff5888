#include "workspace/enrichment_state.hpp"

#include <algorithm>

#include "enrich/image_lru.hpp"

namespace tessarine::app {

EnrichmentState::EnrichmentState(std::filesystem::path thumbs_dir, QObject* owner)
    : image_lru_(new ImageLru(kImageCacheSize, owner)) {
  enrich_.thumbs_known = enrich::list_known_thumbnails(thumbs_dir);
  enrich_.thumbs_dir = std::move(thumbs_dir);
}

bool EnrichmentState::queue_snapshot_once(const Id& item) {
  if (!snapshot_queued_.insert(item).second) return false;
  snapshot_queue_.push_back(item);
  return true;
}

void EnrichmentState::request_snapshot(const Id& item) {
  snapshot_requested_.insert(item);
  std::erase(snapshot_queue_, item);
  snapshot_queue_.push_front(item);
}

std::optional<Id> EnrichmentState::take_next_snapshot() {
  if (snapshot_queue_.empty()) return std::nullopt;
  Id next = snapshot_queue_.front();
  snapshot_queue_.pop_front();
  return next;
}

}  // namespace tessarine::app
