#pragma once
// Links that fill themselves in: their page's title, description and preview picture fetched in
// the background, and a screenshot of the page for links without a picture. The scheduling and
// the storing run on the main thread against the workspace; fetches run on a bounded pool of
// their own and screenshots one at a time. Nothing is fetched or photographed while the
// environment variable TESSARINE_OFFLINE is present.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "enrich/page_snapshot.hpp"
#include "tessarine/base/error.hpp"
#include "tessarine/base/id.hpp"
#include "tessarine/metadata/link_metadata.hpp"

namespace tessarine::app {

class MetadataFetches;
class Workspace;

// The machinery behind a workspace's links: the fetch pool and the screenshot taker. The
// workspace owns it; running fetches stop when it goes.
class LinkPreviews final : public QObject {
  Q_OBJECT
 public:
  explicit LinkPreviews(Workspace* workspace);
  ~LinkPreviews() override;

  MetadataFetches& fetches() { return *fetches_; }

  // Fetches the metadata of `address`; `done` runs on the main thread unless `context` is gone.
  // The fetch pool's unless replaced.
  using Fetch = std::function<void(std::string address, QObject* context,
                                   std::function<void(Result<metadata::LinkMetadata>)> done)>;
  Fetch fetch;

  // Photographs `address` into JPEG bytes, scratch files in `folder`; `done` runs on the main
  // thread unless `context` is gone.
  using Photograph = std::function<void(const QString& address, const QString& folder,
                                        const Id& item, QObject* context, PageSnapshotJpeg done)>;
  Photograph photograph;

 private:
  std::unique_ptr<MetadataFetches> fetches_;
};

// Starts one background fetch for each id that names an item and has none running yet for the
// item's present address.
void fetch_metadata(Workspace& ws, const std::vector<Id>& ids);
// The user's request to look for the link's preview picture again.
void refresh_metadata(Workspace& ws, const Id& id);
// A fetch or a screenshot of the item's present address is running.
bool is_fetching_metadata(const Workspace& ws, const Id& id);
// Stores what a fetch of `address` found: title and description only where empty, the picture
// as the item's asset, otherwise a page screenshot queued. Nothing is stored when the item's
// link is no longer `address`.
void apply_fetched_metadata(Workspace& ws, const Id& id, const std::string& address,
                            Result<metadata::LinkMetadata> fetched);

// Queues a link for a screenshot, at most once for each of its addresses while the application
// runs.
void queue_page_snapshot(Workspace& ws, const Id& id);
// The user's request: the link goes to the front of the queue and its screenshot replaces any
// picture it has.
void request_page_snapshot(Workspace& ws, const Id& id);
// Starts the next screenshot when none is running.
void run_page_snapshot(Workspace& ws);
// Stores the screenshot of `address`, unless the item's link is no longer that address.
void apply_page_snapshot(Workspace& ws, const Id& id, const std::string& address,
                         std::optional<QByteArray> jpeg);

}  // namespace tessarine::app
