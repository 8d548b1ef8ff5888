#include "dialogs/edit_step.hpp"

#include "i18n/i18n.hpp"
#include "tessarine/library/undo.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

Status run_edit_step(Workspace& workspace, TextId label, const std::function<Status()>& change) {
  LibraryContents before = capture_contents(workspace.library);
  Status status = change();
  // What changed before a failure is still a step of its own.
  workspace.record_change(std::string(ui_text(label)), before);
  workspace.library_changed();
  if (!status) workspace.show_toast(ToastKind::Error, status.error().message());
  return status;
}

}  // namespace tessarine
