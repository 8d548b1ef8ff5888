#include "workspace/show_library.hpp"

#include "store/library_location.hpp"
#include "store/prefs.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

bool show_opened_library(Workspace& ws, Library library) {
  // Typed texts of the opened item still belong to the library they were typed in; when they
  // cannot be saved there, the library stays.
  if (!ws.close_detail()) return false;

  OpenLibrary& open = ws.open_library();
  open.change_prefs([&](Prefs& prefs) {
    set_library_location(prefs, library.root, default_library_folder(open.data_dir()));
  });
  open.replace_library(std::move(library));
  ws.clear_history();
  open.stop_watching();
  ws.watch_library();
  ws.view_state().set_view(board::MainView::boards());
  ws.selection().clear_ids();
  ws.purge_expired_trash();
  ws.library_changed();
  return true;
}

}  // namespace tessarine::app
