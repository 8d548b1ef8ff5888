#pragma once
// Link metadata fetches on a bounded pool of their own: a thousand links pasted at once wait
// their turn instead of opening a thousand connections, the window never waits for one, and
// network waits never hold up the threads that make thumbnails.

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <string>

#include "tessarine/base/error.hpp"
#include "tessarine/metadata/http_agent.hpp"
#include "tessarine/metadata/link_metadata.hpp"

namespace tessarine::app {

class MetadataFetches final {
 public:
  static constexpr int kParallelFetches = 8;
  using Done = std::function<void(Result<metadata::LinkMetadata>)>;

  explicit MetadataFetches(int max_parallel = kParallelFetches,
                           metadata::HttpSettings settings = {});
  // Waiting fetches are dropped and running ones stopped at once; no result is delivered.
  ~MetadataFetches();
  MetadataFetches(const MetadataFetches&) = delete;
  MetadataFetches& operator=(const MetadataFetches&) = delete;

  // Fetches `address` in the background and returns at once. `done` runs later on the main
  // thread, unless `context` (an object of the main thread) is gone by then.
  void start(std::string address, QObject* context, Done done);

 private:
  std::atomic<bool> stopping_{false};
  metadata::HttpSettings settings_;
  QThreadPool pool_;
};

}  // namespace tessarine::app
