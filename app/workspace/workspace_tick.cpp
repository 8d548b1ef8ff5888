// The periodic pass of the main window.

#include <chrono>

#include "store/prefs.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"
#include "workspace/open_paths.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

// A: the files the watcher reported since the last pass, and those an earlier pass had no time
// left for. After lost events every record file is looked at by its stamp.
void take_file_changes(Workspace& ws) {
  if (!ws.watcher_events) return;
  std::vector<std::string> paths;
  bool rescan = false;
  for (WatchEvent& event : ws.watcher_events->drain()) {
    if (event.overflow) rescan = true;
    for (const std::filesystem::path& p : event.paths) paths.push_back(p.native());
  }
  if (rescan) {
    log::debug(kLog, "watcher lost events; rescanning by stamps");
    std::vector<std::string> all = rescan_paths(ws.library);
    paths.insert(paths.end(), std::make_move_iterator(all.begin()),
                 std::make_move_iterator(all.end()));
  }
  ws.changed_paths.add(std::move(paths));
  if (ws.changed_paths.empty()) return;

  const auto deadline = std::chrono::steady_clock::now() + Workspace::kFileEventBudget;
  const bool changed = ws.changed_paths.apply(
      ws.library, [&] { return std::chrono::steady_clock::now() < deadline; });
  if (!ws.changed_paths.empty()) {
    log::debug(kLog, "{} changed files left for the next pass", ws.changed_paths.size());
  }
  if (changed) {
    ws.library_changed();
    log::debug(kLog, "library changed on disk: {} boards, {} items, revision {}",
               ws.library.boards.size(), ws.library.items.size(), ws.revision);
  }
}

}  // namespace

void workspace_tick(Workspace& ws) {
  take_file_changes(ws);

  // B: files opened from outside wait for the next render, which imports them.
  std::vector<std::filesystem::path> opened = pending_open_paths().take_all();
  if (!opened.empty()) {
    ws.pending_imports.insert(ws.pending_imports.end(), opened.begin(), opened.end());
    ws.notify();
  }

  // C: preferences that were only marked dirty (canvas views).
  if (ws.prefs_dirty) {
    ws.prefs_dirty = false;
    save_prefs(ws.prefs, ws.data_dir);
  }

  // D: the snapshot, once the library has been quiet for long enough.
  if (ws.snapshot_dirty &&
      std::chrono::steady_clock::now() - ws.last_change > Workspace::kSnapshotQuiet) {
    ws.snapshot_dirty = false;
    write_snapshot(ws.library, ws.cache_dir);
    log::debug(kLog, "snapshot written");
  }
}

}  // namespace tessarine
