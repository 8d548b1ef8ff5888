#pragma once
// Wires the main window's commands and pointer listeners: the window-level handlers and the
// view, zoom, search and layout commands on the root ("workspace"); Select All, Enter, Escape
// and undo on "content" (so that they act on the library only while the board content has the
// focus); and the title bar's clicks, which run the command of the same purpose.

#include <memory>

namespace tessarine::platform {
class WindowOps;
}  // namespace tessarine::platform

namespace tessarine::app {

class Dispatcher;
class WorkspaceView;

void install_window_commands(Dispatcher& dispatcher, WorkspaceView& view,
                             std::shared_ptr<platform::WindowOps> ops);

}  // namespace tessarine::app
