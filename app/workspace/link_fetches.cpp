// Link metadata: fetches started for links, and what they found stored on the items.

#include <algorithm>

#include "enrich/metadata_fetches.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/metadata/link_store.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kLog = "Tessarine::workspace";
}  // namespace

LinkPreviews::LinkPreviews(Workspace* workspace)
    : QObject(workspace), fetches_(std::make_unique<MetadataFetches>()) {
  setObjectName(QStringLiteral("link-previews"));
  photograph = [](const QString& address, const QString& folder, const Id& item, QObject* context,
                  PageSnapshotJpeg done) {
    photograph_page(address, folder, item, context, std::move(done));
  };
  fetch = [this](std::string address, QObject* context,
                 std::function<void(Result<metadata::LinkMetadata>)> done) {
    fetches_->start(std::move(address), context, std::move(done));
  };
}

LinkPreviews::~LinkPreviews() = default;

void fetch_metadata(Workspace& ws, const std::vector<Id>& ids) {
  if (ids.empty() || metadata::offline_mode()) return;
  for (const Id& id : ids) {
    const Item* item = ws.library().item(id);
    if (!item) continue;
    // A fetch of an older address does not stand in for this one: its result will be dropped.
    if (ws.enrichment().metadata_in_flight(id, item->url)) continue;
    ws.enrichment().start_metadata(id, item->url);
    Workspace* target = &ws;
    ws.link_previews().fetch(item->url, &ws,
                             [target, id, address = item->url](Result<metadata::LinkMetadata> got) {
                               apply_fetched_metadata(*target, id, address, std::move(got));
                             });
  }
  // The cards of these links show them loading.
  ws.notify();
}

void refresh_metadata(Workspace& ws, const Id& id) {
  ws.enrichment().request_metadata_refresh(id);
  fetch_metadata(ws, {id});
  ws.notify();
}

bool is_fetching_metadata(const Workspace& ws, const Id& id) {
  // A fetch of an address the link no longer has changes nothing the link shows.
  const Item* item = ws.library().item(id);
  if (!item) return ws.enrichment().metadata_in_flight().contains(id);
  return ws.enrichment().metadata_in_flight(id, item->url);
}

void apply_fetched_metadata(Workspace& ws, const Id& id, const std::string& address,
                            Result<metadata::LinkMetadata> fetched) {
  ws.enrichment().end_metadata(id, address);
  if (!fetched) {
    log::info(kLog, "metadata for {}: {}", id.str(), fetched.error().message());
    ws.notify();  // the card stops showing the link as loading
    return;
  }
  // The link was edited while its old address was fetched: that page's title, description and
  // picture are not this link's. The new address has a fetch of its own.
  const Item* item = ws.library().item(id);
  if (item && item->url != address) {
    ws.notify();
    return;
  }
  metadata::store_link_metadata(ws.library(), id, *fetched);
  if (!fetched->image) {
    if (ws.enrichment().take_metadata_refresh(id)) ws.enrichment().note_no_preview();
    queue_page_snapshot(ws, id);
  }
  ws.library_changed();
}

}  // namespace tessarine::app
