#pragma once
// The main window's handlers for adding content and for the selection's item commands.

class QWidget;

namespace tessarine {

class Dispatcher;
class Workspace;

// New Note and Add Images for the whole window; Paste, Copy (also the Edit menu's Copy) and
// Delete while the board content ("Grid") has the keyboard focus of the workspace's window.
// Each does nothing once the workspace is gone. Both forms also install the item card's menu.
void install_adding_commands(Dispatcher& dispatcher, Workspace& ws);

// The same handlers on the window's own elements: New Note and Add Images on `root`, the
// content's commands on `content` (the board content, a descendant of `root`).
void install_adding_commands(Dispatcher& dispatcher, Workspace& ws, QWidget* root,
                             QWidget* content);

}  // namespace tessarine
