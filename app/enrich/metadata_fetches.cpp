#include "enrich/metadata_fetches.hpp"

#include <QCoreApplication>
#include <QPointer>

namespace tessarine {

MetadataFetches::MetadataFetches(int max_parallel, HttpSettings settings) : settings_(settings) {
  settings_.stop = &stopping_;
  pool_.setMaxThreadCount(max_parallel);
}

MetadataFetches::~MetadataFetches() {
  stopping_ = true;
  pool_.clear();
  pool_.waitForDone();
}

void MetadataFetches::start(std::string address, QObject* context, Done done) {
  QPointer<QObject> receiver(context);  // made and read on the main thread only
  pool_.start([this, address = std::move(address), receiver, done = std::move(done)]() mutable {
    Result<LinkMetadata> result = fetch_metadata_task(address, settings_);
    auto* app = QCoreApplication::instance();
    if (stopping_ || !app) return;
    QMetaObject::invokeMethod(
        app,
        [receiver, done = std::move(done), result = std::move(result)]() mutable {
          if (receiver) done(std::move(result));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace tessarine
