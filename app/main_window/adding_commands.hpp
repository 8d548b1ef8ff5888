#pragma once
// The main window's handlers for adding content and for the selection's item commands.

namespace tessarine::app {

class Dispatcher;
class Workspace;

// New Note and Add Images for the whole window; Paste, Copy (also the Edit menu's Copy) and
// Delete while the board content ("Grid") has the keyboard focus of the workspace's window.
// Each does nothing once the workspace is gone. Also installs the item card's menu.
void install_adding_commands(Dispatcher& dispatcher, Workspace& ws);

}  // namespace tessarine::app
