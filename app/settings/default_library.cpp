#include "settings/default_library.hpp"

#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void reset_library_to_default(Workspace& ws) {
  const std::filesystem::path root = default_library_folder(ws.data_dir);
  Result<Library> opened = Library::open(root);
  if (!opened) {
    ws.show_toast(ToastKind::Error, opened.error().message());
    return;
  }
  set_library_location(ws.prefs, root, root);
  save_prefs(ws.prefs, ws.data_dir);
  ws.library = std::move(opened).value();
  ws.clear_history();
  ws.watcher.reset();
  ws.watch_library();
  ws.view = MainView::boards();
  if (ws.detail) {
    ws.detail->deleteLater();
    ws.detail = nullptr;
  }
  ws.purge_expired_trash();
  ws.library_changed();
}

}  // namespace tessarine
