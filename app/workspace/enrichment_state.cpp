/*
 * Keeps track of link fetches in progress and of links waiting for a screenshot. A fetch is
 * entered under its item and address when it starts and removed by the same pair when it ends, so
 * an item stays in the map only while one of its addresses is in flight. For screenshots the deque
 * holds the order, while a separate map remembers the last address queued for an item, even after
 * the item has left the deque.
 */
#include "workspace/enrichment_state.hpp"

#include <algorithm>

#include "enrich/image_lru.hpp"

namespace tessarine::app {

EnrichmentState::EnrichmentState(std::filesystem::path thumbs_dir, QObject* owner)
    : image_lru_(new ImageLru(kImageCacheSize, owner)) {
  // Must come before the move below, which empties the parameter this call reads.
  enrich_.thumbs_known = enrich::list_known_thumbnails(thumbs_dir);
  enrich_.thumbs_dir = std::move(thumbs_dir);
}

bool EnrichmentState::metadata_in_flight(const Id& item, const std::string& address) const {
  auto found = metadata_in_flight_.find(item);
  return found != metadata_in_flight_.end() &&
         std::find(found->second.begin(), found->second.end(), address) != found->second.end();
}

void EnrichmentState::start_metadata(const Id& item, std::string address) {
  metadata_in_flight_[item].push_back(std::move(address));
}

void EnrichmentState::end_metadata(const Id& item, const std::string& address) {
  auto found = metadata_in_flight_.find(item);
  if (found == metadata_in_flight_.end()) return;
  std::vector<std::string>& addresses = found->second;
  auto at = std::find(addresses.begin(), addresses.end(), address);
  if (at != addresses.end()) addresses.erase(at);
  if (addresses.empty()) metadata_in_flight_.erase(found);
}

bool EnrichmentState::queue_snapshot_once(const Id& item, const std::string& address) {
  auto [at, added] = snapshot_queued_.try_emplace(item, address);
  // Addresses A, A, B for one item return true, false, true.
  if (!added) {
    if (at->second == address) return false;
    at->second = address;
  }
  if (std::find(snapshot_queue_.begin(), snapshot_queue_.end(), item) == snapshot_queue_.end())
    snapshot_queue_.push_back(item);
  return true;
}

void EnrichmentState::request_snapshot(const Id& item) {
  snapshot_requested_.insert(item);
  // Taken out first, so that a link already waiting moves up instead of standing in the queue
  // twice.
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
