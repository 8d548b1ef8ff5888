#pragma once
// The main window's handlers for adding content and for the selection's item commands.

class QWidget;

namespace tessarine {

class Dispatcher;
class Workspace;

// On `root` (the window's root view): NewNote and AddImages. On `content` (the board content,
// a descendant of the root): Paste, CopySelection (and the Edit menu's Copy while the content
// has the focus) and DeleteSelection. Each handler does nothing once the workspace is gone.
void install_adding_commands(Dispatcher& dispatcher, Workspace& ws, QWidget* root,
                             QWidget* content);

}  // namespace tessarine
