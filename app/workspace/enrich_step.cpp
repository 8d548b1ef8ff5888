#include "workspace/enrich_step.hpp"

#include <chrono>
#include <memory>
#include <utility>

#include "enrich/enrich_worker.hpp"
#include "i18n/i18n.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"
#include "ui/background.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

// The shown rows first, so that the backlog reads the colours the user is looking at.
const std::vector<Id>& shown_item_ids(const Workspace& ws) {
  static const std::vector<Id> none;
  return ws.shown_list() ? ws.shown_list()->ids : none;
}

// A long run hands its results over this often, so that pictures appear while it goes on and
// storing them never holds the main thread for long.
constexpr std::chrono::milliseconds kResultBatchInterval{100};

// Results finished since the last batch; `last` once the run has ended.
struct EnrichBatch {
  std::vector<enrich::EnrichResult> results;
  bool last = false;
};

void start_enrichment(Workspace& ws) {
  const Library& library = ws.library();
  std::optional<enrich::EnrichRunStart> run = enrich::start_enrich_run(
      ws.enrichment().enrich(), library, ws.item_index(), ws.revision(), shown_item_ids(ws),
      [&library](const Item& item) { return store::asset_path(library, item); });
  if (!run) return;
  log::debug(kLog, "enrichment run of {} jobs on {} threads", run->jobs.size(), run->threads);
  // The workers get their own list; each batch of results comes back only to a workspace that
  // still exists.
  auto jobs = std::make_shared<std::vector<enrich::EnrichJob>>(std::move(run->jobs));
  run_in_background_sending<EnrichBatch>(
      &ws,
      [jobs, threads = run->threads](const Send<EnrichBatch>& send) {
        run_workers_in_batches(std::move(*jobs), threads, kResultBatchInterval,
                               [&send](std::vector<enrich::EnrichResult> batch, bool last) {
                                 send(EnrichBatch{std::move(batch), last});
                               });
      },
      [&ws](EnrichBatch batch) { apply_enrich_results(ws, std::move(batch.results), batch.last); },
      &enrichment_pool());
}

void show_notices(Workspace& ws) {
  if (ws.enrichment().take_no_preview_notice()) {
    ws.show_toast(ToastKind::Info, std::string(ui_text(TextId::ScreenshotStays)));
  }
  if (ws.enrichment().take_snapshot_failed_notice()) {
    ws.show_toast(ToastKind::Error, std::string(ui_text(TextId::ScreenshotFailed)));
  }
}

void start_imports(Workspace& ws) {
  if (ws.open_library().pending_imports().empty() || !ws.can_import()) return;
  std::vector<std::filesystem::path> paths = ws.open_library().take_pending_imports();
  for (const std::filesystem::path& path : paths) emit ws.import_requested(path);
}

// One read, change and save per item; a failed save keeps the item as it was.
bool store_update(Library& library, const enrich::EnrichUpdate& update) {
  const Item* stored = library.item(update.item_id);
  if (!stored) return false;
  Item copy = *stored;
  if (!enrich::apply_enrich_update(copy, update)) return true;
  if (!store::save_item(library, copy)) return false;
  const Id id = copy.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(copy)));
  return true;
}

}  // namespace

void start_work_while_drawing(Workspace& ws) {
  start_enrichment(ws);
  show_notices(ws);
  start_imports(ws);
}

void apply_enrich_results(Workspace& ws, std::vector<enrich::EnrichResult> results,
                          bool run_ended) {
  ws.enrich_results().add(std::move(results), run_ended);
}

EnrichResultsQueue::EnrichResultsQueue(Workspace* ws, EnrichmentState& state)
    : QObject(ws), ws_(ws), state_(state) {
  setObjectName(QStringLiteral("enrich-results"));
}

void EnrichResultsQueue::add(std::vector<enrich::EnrichResult> results, bool run_ended) {
  for (enrich::EnrichResult& r : results) pending_.push_back({std::move(r), false});
  if (run_ended) {
    if (pending_.empty()) pending_.push_back({std::nullopt, false});
    pending_.back().ends_run = true;
  }
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &EnrichResultsQueue::apply_some, Qt::QueuedConnection);
}

void EnrichResultsQueue::apply_some() {
  scheduled_ = false;
  if (pending_.empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + kTurnBudget;
  bool stored = false;
  do {
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    // A result's names leave flight in the same turn its item is stored, so that no card asks
    // for its thumbnail again in between.
    std::vector<enrich::EnrichResult> one;
    if (next.result) one.push_back(std::move(*next.result));
    for (const enrich::EnrichUpdate& update :
         enrich::settle_enrich_results(state_.enrich(), one, next.ends_run)) {
      if (store_update(ws_->library(), update)) stored = true;
    }
  } while (!pending_.empty() && std::chrono::steady_clock::now() < deadline);
  if (!pending_.empty()) {
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &EnrichResultsQueue::apply_some, Qt::QueuedConnection);
  }
  // Thumbnails that arrived change what the cards draw even when no item changed.
  if (stored) {
    ws_->library_changed();
  } else {
    ws_->notify();
  }
}

}  // namespace tessarine::app
