/*
 * Runs every fetch as a task on a private pool and ties them all to one stop flag, which tasks
 * check before sending a result on.
 */
#include "enrich/metadata_fetches.hpp"

#include "ui/background.hpp"

namespace tessarine::app {

MetadataFetches::MetadataFetches(int max_parallel, metadata::HttpSettings settings)
    : settings_(settings) {
  settings_.stop = &stopping_;
  pool_.setMaxThreadCount(max_parallel);
}

MetadataFetches::~MetadataFetches() {
  // The flag has to go up before the wait, or waitForDone would sit through the running fetches.
  stopping_ = true;
  pool_.clear();
  pool_.waitForDone();
}

void MetadataFetches::start(std::string address, QObject* context, Done done) {
  // A fetch stopped by the destructor hands nothing on.
  run_in_background_sending<Result<metadata::LinkMetadata>>(
      context,
      [this, address = std::move(address)](const Send<Result<metadata::LinkMetadata>>& send) {
        Result<metadata::LinkMetadata> result = metadata::fetch_metadata_task(address, settings_);
        if (!stopping_) send(std::move(result));
      },
      std::move(done), &pool_);
}

}  // namespace tessarine::app
