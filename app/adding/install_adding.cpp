/*
 * Binds commands to free functions that take the workspace. One wrapper holds a QPointer and
 * checks it when the command runs, not when it is bound, so handlers may outlive the workspace.
 */
#include "adding/install_adding.hpp"

#include <QPointer>

#include "adding/add_content.hpp"
#include "adding/item_commands.hpp"
#include "commands/dispatcher.hpp"
#include "workspace/workspace.hpp"

namespace tessarine {

namespace {

// The trash command's ids: the opened item alone, else the selection (its edits not saved).
std::vector<Id> items_to_delete(const Workspace& ws) {
  if (ws.detail) return {ws.detail->item_id};
  return ws.selection;
}

}  // namespace

void install_adding_commands(Dispatcher& dispatcher, Workspace& ws, QWidget* root,
                             QWidget* content) {
  QPointer<Workspace> guard(&ws);
  // `body` is a plain function pointer, so a lambda passed here must capture nothing and gets the
  // workspace as its argument.
  auto with = [guard](void (*body)(Workspace&)) {
    return [guard, body] {
      if (guard) body(*guard);
    };
  };
  dispatcher.on(root, Command::NewNote, with(new_note));
  dispatcher.on(root, Command::AddImages, with(open_add_images_panel));
  dispatcher.on(content, Command::Paste, with(paste_clipboard));
  dispatcher.on(content, Command::CopySelection, with(copy_items));
  dispatcher.on(content, Command::InputCopy, with(copy_items));
  dispatcher.on(content, Command::DeleteSelection,
                with([](Workspace& w) { move_to_trash(w, items_to_delete(w)); }));
}

}  // namespace tessarine
