#pragma once
// The commands that open dialogs, handled on the window's root element, and the services of the
// application shell that the dialogs use (running a command, renewing the menu bar).

class QWidget;

namespace tessarine::app {

class Dispatcher;
class Shell;
class Workspace;

// About, New Board, Add Link, Settings and Rename Board (on a shown board only).
void register_dialog_commands(Dispatcher& dispatcher, QWidget* root, Workspace& workspace);

// Gives the workspace the shell's services and registers the dialog commands on its root.
void install_shell_services(Shell& shell, Workspace& workspace);

}  // namespace tessarine::app
