/*
 * Registers the dialog commands on the window's root widget and ties the shell's menus to the
 * workspace. install_shell_services is the entry point: it finds the root through the workspace's
 * window, then calls register_dialog_commands. The handlers look the workspace up again each time
 * they run, and do nothing once it is gone.
 */
#include "main_window/dialog_commands.hpp"

#include <QMainWindow>
#include <QPointer>

#include "adding/add_content.hpp"
#include "board/board_dialogs.hpp"
#include "commands/dispatcher.hpp"
#include "dialogs/about_dialog.hpp"
#include "main_window/shell.hpp"
#include "settings/settings_dialog.hpp"
#include "workspace/workspace.hpp"

namespace tessarine::app {

void register_dialog_commands(Dispatcher& dispatcher, QWidget* root, Workspace& workspace) {
  QPointer<Workspace> ws(&workspace);
  // Turns a function without captures into a guarded handler. The inner lambda copies the
  // QPointer, so it stays valid after this function returns.
  auto with = [ws](void (*action)(Workspace&)) {
    return [ws, action] {
      if (ws) action(*ws);
    };
  };
  dispatcher.on(root, Command::About, [ws] {
    if (ws) open_about_dialog(ws->window());
  });
  dispatcher.on(root, Command::NewBoard, with([](Workspace& w) {
                  // The callback takes a QPointer of its own, since the dialog may finish after
                  // the workspace behind `w` has gone.
                  open_new_board_dialog({w.window(), w.library(), w.history()},
                                        [ws = QPointer<Workspace>(&w)](const Id& board) {
                                          if (ws) ws->set_view(board::MainView::board_view(board));
                                        });
                }));
  dispatcher.on(root, Command::AddLink, with([](Workspace& w) {
                  open_add_link_dialog(w.window(),
                                       [ws = QPointer<Workspace>(&w)](const std::string& text) {
                                         if (ws) add_link(*ws, text);
                                       });
                }));
  dispatcher.on(root, Command::Settings, with([](Workspace& w) { open_settings_dialog(w); }));
  dispatcher.on(root, Command::RenameBoard, with([](Workspace& w) {
                  // The view's board is read only when a board is shown; in other views the
                  // command does nothing.
                  if (w.view_state().view().is_board())
                    open_rename_board_dialog({w.window(), w.library(), w.history()},
                                             w.view_state().view().board);
                }));
}

void install_shell_services(Shell& shell, Workspace& workspace) {
  QObject::connect(&workspace, &Workspace::menus_outdated, &shell, &Shell::rebuild_menus);
  // The central widget must be set before this runs. Without it the menus still follow the
  // workspace, but no dialog command is registered.
  if (auto* window = qobject_cast<QMainWindow*>(workspace.window());
      window && window->centralWidget()) {
    register_dialog_commands(shell.dispatcher(), window->centralWidget(), workspace);
  }
}

}  // namespace tessarine::app
