#pragma once
// The bookkeeping of a window's background enrichment: the enrichment book (jobs waiting,
// runs, thumbnails known, in flight and failed, palettes asked for), the decoded pictures the
// cards draw from, the link metadata fetches and page screenshots in progress or waiting, the
// two one-shot notices they leave for the next repaint, and the status line of a running import
// or sheet export. The workspace owns it; the services that do the work change it only through
// these functions.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tessarine/base/id.hpp"
#include "tessarine/enrich/enrich_book.hpp"

class QObject;

namespace tessarine::app {

class ImageLru;

using IdSet = std::unordered_set<Id, IdHash>;

class EnrichmentState {
 public:
  static constexpr size_t kImageCacheSize = 60;

  // Thumbnails live in `thumbs_dir`; the picture cache goes with `owner`.
  EnrichmentState(std::filesystem::path thumbs_dir, QObject* owner);
  EnrichmentState(const EnrichmentState&) = delete;
  EnrichmentState& operator=(const EnrichmentState&) = delete;

  // The enrichment functions of the core work on the book itself: cards queue their jobs in it
  // while painted, runs start from it and settle their results in it.
  enrich::EnrichBook& enrich() { return enrich_; }
  const enrich::EnrichBook& enrich() const { return enrich_; }
  ImageLru& image_lru() const { return *image_lru_; }

  // ---- link metadata fetches and page screenshots ----
  // Items with a fetch or a screenshot in progress, each with the addresses being fetched or
  // photographed: a link edited meanwhile has a fetch of its own beside the old address's.
  using AddressesInFlight = std::unordered_map<Id, std::vector<std::string>, IdHash>;
  const AddressesInFlight& metadata_in_flight() const { return metadata_in_flight_; }
  bool metadata_in_flight(const Id& item, const std::string& address) const;
  // Marks one more fetch or screenshot of `address` for the item as running.
  void start_metadata(const Id& item, std::string address);
  // Ends one of them; the item stops loading once none is left.
  void end_metadata(const Id& item, const std::string& address);
  // Items whose preview picture the user asked to be looked for again.
  const IdSet& metadata_refresh_requested() const { return metadata_refresh_requested_; }
  void request_metadata_refresh(const Id& item) { metadata_refresh_requested_.insert(item); }
  // True when the user had asked for the item's picture; the request is answered.
  bool take_metadata_refresh(const Id& item) { return metadata_refresh_requested_.erase(item) > 0; }

  // Links waiting for a screenshot, next at the front.
  const std::deque<Id>& snapshot_queue() const { return snapshot_queue_; }
  // Queues a link at the back, at most once for each address it is given while the application
  // runs; false when it was queued with `address` already.
  bool queue_snapshot_once(const Id& item, const std::string& address);
  // The user's request: the link goes to the front, asked for by the user.
  void request_snapshot(const Id& item);
  // The front of the queue, taken out of it (none when empty).
  std::optional<Id> take_next_snapshot();
  bool snapshot_requested(const Id& item) const { return snapshot_requested_.contains(item); }
  // True when the user had asked for the link's screenshot; the request is answered.
  bool take_snapshot_request(const Id& item) { return snapshot_requested_.erase(item) > 0; }
  // One screenshot is taken at a time.
  bool snapshot_running() const { return snapshot_running_; }
  void set_snapshot_running(bool running) { snapshot_running_ = running; }

  // ---- notices for the next repaint ----
  void note_snapshot_failed() { snapshot_failed_notice_ = true; }
  void note_no_preview() { no_preview_notice_ = true; }
  // Each is true once after its notice was noted.
  bool take_snapshot_failed_notice() { return std::exchange(snapshot_failed_notice_, false); }
  bool take_no_preview_notice() { return std::exchange(no_preview_notice_, false); }

  // ---- the status line of an import or a sheet export ----
  const std::optional<std::string>& busy_status() const { return busy_status_; }
  void set_busy_status(std::optional<std::string> status) { busy_status_ = std::move(status); }

 private:
  enrich::EnrichBook enrich_;
  ImageLru* image_lru_;
  AddressesInFlight metadata_in_flight_;
  IdSet metadata_refresh_requested_;
  std::deque<Id> snapshot_queue_;
  std::unordered_map<Id, std::string, IdHash> snapshot_queued_;
  IdSet snapshot_requested_;
  bool snapshot_running_ = false;
  bool snapshot_failed_notice_ = false;
  bool no_preview_notice_ = false;
  std::optional<std::string> busy_status_;
};

}  // namespace tessarine::app
