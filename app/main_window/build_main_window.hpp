#pragma once
// Fills the main window: preferences, library location, the library (from the snapshot when it
// belongs to that folder, else from disk), the workspace with its fields, and the work that
// runs for the life of the window (background reopen or trash purge, watcher, ticker).

#include <chrono>

class QMainWindow;

namespace tessarine::platform {
class Platform;
}  // namespace tessarine::platform

namespace tessarine::app {

class Dispatcher;
class SnapshotPrefetch;
class Workspace;

// Never fails: every failure falls back to a default, except that a default library that
// cannot be created stops the program. `platform` may be null (then the appearance is not
// applied). The window's commands are registered with `dispatcher` when one is given. The
// snapshot is taken from `snapshot` when the process read it ahead.
Workspace* build_main_window(QMainWindow* window, platform::Platform* platform,
                             std::chrono::steady_clock::time_point launch,
                             Dispatcher* dispatcher = nullptr,
                             SnapshotPrefetch* snapshot = nullptr);

}  // namespace tessarine::app
