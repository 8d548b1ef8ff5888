// Page screenshots of links, one at a time from a queue, stored as the links' pictures.

#include <algorithm>
#include <optional>
#include <vector>

#include "i18n/current_language.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/metadata/link_store.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

QString qpath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The next id of the queue whose screenshot is still wanted; the others leave the queue.
std::optional<Id> next_snapshot(Workspace& ws) {
  EnrichmentState& state = ws.enrichment();
  while (std::optional<Id> id = state.take_next_snapshot()) {
    if (metadata::wants_page_snapshot(ws.library(), *id, state.snapshot_requested(*id))) return id;
  }
  return std::nullopt;
}

}  // namespace

void queue_page_snapshot(Workspace& ws, const Id& id) {
  if (metadata::offline_mode()) return;
  const Item* item = ws.library().item(id);
  if (!ws.enrichment().queue_snapshot_once(id, item ? item->url : std::string())) return;
  run_page_snapshot(ws);
}

void request_page_snapshot(Workspace& ws, const Id& id) {
  if (metadata::offline_mode()) return;
  ws.enrichment().request_snapshot(id);
  ws.show_toast(ToastKind::Info, std::string(ui_text(TextId::TakingScreenshot)));
  run_page_snapshot(ws);
  ws.notify();
}

void run_page_snapshot(Workspace& ws) {
  if (ws.enrichment().snapshot_running()) return;
  std::optional<Id> id = next_snapshot(ws);
  if (!id) return;
  const Item* item = ws.library().item(*id);
  const std::string address = item->url;
  ws.enrichment().set_snapshot_running(true);
  ws.enrichment().start_metadata(*id, address);
  Workspace* target = &ws;
  ws.link_previews().photograph(QString::fromStdString(address),
                                qpath(ws.cache_dir() / "snapshots"), *id, &ws,
                                [target, id = *id, address](std::optional<QByteArray> jpeg) {
                                  apply_page_snapshot(*target, id, address, std::move(jpeg));
                                });
  ws.notify();  // the card shows the link loading
}

void apply_page_snapshot(Workspace& ws, const Id& id, const std::string& address,
                         std::optional<QByteArray> jpeg) {
  ws.enrichment().set_snapshot_running(false);
  ws.enrichment().end_metadata(id, address);
  const bool requested = ws.enrichment().take_snapshot_request(id);
  const Item* item = ws.library().item(id);
  if (item && item->url != address) {
    // The link was edited while its old page was photographed: that picture is not this link's.
    // The new address gets its own fetch, and its own screenshot when it has no picture.
    ws.notify();
  } else if (!jpeg) {
    log::info(kLog, "no page picture for {}", id.str());
    if (requested) ws.enrichment().note_snapshot_failed();
    ws.notify();
  } else if (metadata::wants_page_snapshot(ws.library(), id, requested)) {
    std::vector<uint8_t> bytes(jpeg->begin(), jpeg->end());
    Status stored = metadata::store_page_snapshot(ws.library(), id, std::move(bytes));
    if (!stored)
      log::info(kLog, "storing the page picture for {}: {}", id.str(), stored.error().message());
    ws.library_changed();
  } else {
    ws.notify();
  }
  run_page_snapshot(ws);
}

}  // namespace tessarine::app
