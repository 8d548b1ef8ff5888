// The periodic pass of the main window.

#include <chrono>

#include "store/prefs.hpp"
#include "tessarine/base/log.hpp"
#include "workspace/open_paths.hpp"
#include "workspace/snapshot_writer.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

constexpr std::string_view kLog = "Tessarine::workspace";

// A: the files the watcher reported since the last pass, and those an earlier pass had no time
// left for.
void take_file_changes(Workspace& ws) {
  const auto deadline = std::chrono::steady_clock::now() + Workspace::kFileEventBudget;
  if (!ws.open_library().apply_file_changes(deadline)) return;
  ws.library_changed();
  log::debug(kLog, "library changed on disk: {} boards, {} items, revision {}",
             ws.library().boards.size(), ws.library().items.size(), ws.revision());
}

}  // namespace

void workspace_tick(Workspace& ws) {
  take_file_changes(ws);

  // B: files opened from outside wait for the next render, which imports them.
  std::vector<std::filesystem::path> opened = pending_open_paths().take_all();
  if (!opened.empty()) {
    ws.open_library().queue_imports(opened);
    ws.notify();
  }

  // C: preferences that were only marked dirty (canvas views).
  ws.open_library().save_prefs_if_dirty();

  // D: the snapshot, once the library has been quiet for long enough. The copy shares every
  // record and stamp with the shown library, so the main thread pays nothing for the write.
  if (ws.changes().take_snapshot_due(std::chrono::steady_clock::now(), Workspace::kSnapshotQuiet))
    ws.snapshot_writer().write(ws.library(), ws.cache_dir());
}

}  // namespace tessarine::app
