#include "main_window/adding_commands.hpp"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "adding/add_content.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "items/item_commands.hpp"
#include "items/item_menu.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

namespace {

// The trash command's ids: the opened item alone, else the selection (its edits not saved).
std::vector<Id> items_to_delete(const Workspace& ws) {
  if (ws.detail()) return {ws.detail()->item_id};
  return ws.selection().ids();
}

void delete_selection(Workspace& ws) { move_to_trash(ws, items_to_delete(ws)); }

// Whether the focus lies in the board content of this workspace's window, and not in a text
// input inside it: the commands of the content act on items only there, also when the menu
// bar issues them.
bool content_has_focus(const Workspace& ws) {
  QWidget* focus = current_focus();
  if (!focus || !ws.window() || focus->window() != ws.window()) return false;
  const ContextPath path = context_path(focus_path(focus));
  bool in_content = false;
  for (const auto& level : path) {
    if (std::find(level.begin(), level.end(), "Grid") != level.end()) in_content = true;
    if (std::find(level.begin(), level.end(), "TextInput") != level.end()) return false;
  }
  return in_content;
}

void install_item_menu(Workspace& ws) {
  QObject::connect(&ws, &Workspace::item_menu_requested, &ws,
                   [&ws](const Id& item, const std::string& element, QPoint global) {
                     item_context_menu(ws, item, element, global);
                   });
}

}  // namespace

void install_adding_commands(Dispatcher& dispatcher, Workspace& ws) {
  QPointer<Workspace> guard(&ws);
  auto anywhere = [&](Command command, void (*body)(Workspace&)) {
    dispatcher.on_app(command, [guard, body] {
      if (guard) body(*guard);
    });
  };
  auto in_content = [&](Command command, void (*body)(Workspace&)) {
    dispatcher.on_app(command, [guard, body] {
      if (guard && content_has_focus(*guard)) body(*guard);
    });
  };
  install_item_menu(ws);
  anywhere(Command::NewNote, new_note);
  anywhere(Command::AddImages, open_add_images_panel);
  in_content(Command::Paste, paste_clipboard);
  in_content(Command::CopySelection, copy_items);
  in_content(Command::InputCopy, copy_items);
  in_content(Command::DeleteSelection, delete_selection);
}

}  // namespace tessarine::app
