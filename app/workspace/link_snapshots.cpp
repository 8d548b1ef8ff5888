// Page screenshots of links, one at a time from a queue, stored as the links' pictures.

#include <algorithm>
#include <optional>
#include <vector>

#include "i18n/current_language.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/metadata/link_store.hpp"
#include "workspace/link_previews.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

QString qpath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The next id of the queue whose screenshot is still wanted; the others leave the queue.
std::optional<Id> next_snapshot(Workspace& ws) {
  while (!ws.snapshot_queue.empty()) {
    Id id = ws.snapshot_queue.front();
    ws.snapshot_queue.pop_front();
    if (metadata::wants_page_snapshot(ws.library(), id, ws.snapshot_requested.contains(id)))
      return id;
  }
  return std::nullopt;
}

}  // namespace

void queue_page_snapshot(Workspace& ws, const Id& id) {
  if (metadata::offline_mode()) return;
  if (!ws.snapshot_queued.insert(id).second) return;
  ws.snapshot_queue.push_back(id);
  run_page_snapshot(ws);
}

void request_page_snapshot(Workspace& ws, const Id& id) {
  if (metadata::offline_mode()) return;
  ws.snapshot_requested.insert(id);
  std::erase(ws.snapshot_queue, id);
  ws.snapshot_queue.push_front(id);
  ws.show_toast(ToastKind::Info, std::string(ui_text(TextId::TakingScreenshot)));
  run_page_snapshot(ws);
  ws.notify();
}

void run_page_snapshot(Workspace& ws) {
  if (ws.snapshot_running) return;
  std::optional<Id> id = next_snapshot(ws);
  if (!id) return;
  const Item* item = ws.library().item(*id);
  const QString address = QString::fromStdString(item->url);
  ws.snapshot_running = true;
  ws.metadata_in_flight.insert(*id);
  Workspace* target = &ws;
  ws.link_previews().photograph(address, qpath(ws.cache_dir() / "snapshots"), *id, &ws,
                                [target, id = *id](std::optional<QByteArray> jpeg) {
                                  apply_page_snapshot(*target, id, std::move(jpeg));
                                });
  ws.notify();  // the card shows the link loading
}

void apply_page_snapshot(Workspace& ws, const Id& id, std::optional<QByteArray> jpeg) {
  ws.snapshot_running = false;
  ws.metadata_in_flight.erase(id);
  const bool requested = ws.snapshot_requested.erase(id) > 0;
  if (!jpeg) {
    log::info(kLog, "no page picture for {}", id.str());
    if (requested) ws.snapshot_failed_notice = true;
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

}  // namespace tessarine
