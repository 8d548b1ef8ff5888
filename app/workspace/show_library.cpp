#include "workspace/show_library.hpp"

#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

void show_opened_library(Workspace& ws, Library library) {
  // Typed texts of the opened item still belong to the library they were typed in.
  if (ws.detail) (void)ws.save_item_edits(ws.detail->read_detail_inputs());

  set_library_location(ws.prefs, library.root, default_library_folder(ws.data_dir));
  save_prefs(ws.prefs, ws.data_dir);
  ws.library = std::move(library);
  ws.clear_history();
  ws.watcher.reset();
  ws.watch_library();
  ws.view_state().set_view(MainView::boards());
  if (ws.detail) {
    ws.detail->deleteLater();
    ws.detail = nullptr;
  }
  ws.selection().clear_ids();
  ws.purge_expired_trash();
  ws.library_changed();
}

}  // namespace tessarine
