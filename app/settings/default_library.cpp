/*
 * Opens the library before the workspace is touched and passes it to show_opened_library only on
 * success, so a failed open does no more than show the toast.
 */
#include "settings/default_library.hpp"

#include "store/library_location.hpp"
#include "workspace/show_library.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

void reset_library_to_default(Workspace& ws) {
  const std::filesystem::path root = default_library_folder(ws.data_dir());
  Result<Library> opened = Library::open(root);
  if (!opened) {
    ws.show_toast(ToastKind::Error, opened.error().message());
    return;
  }
  (void)show_opened_library(ws, std::move(opened).value());  // a failure shows its own notice
}

}  // namespace tessarine::app
