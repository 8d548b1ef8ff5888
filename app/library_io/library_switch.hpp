#pragma once
// Moving the window to another library folder: the library found in the chosen folder is
// opened, or the current one is copied there first.

#include <filesystem>

#include "library_io/transfer_panels.hpp"

namespace tessarine::app {

class Workspace;

// Takes "library.json" in `folder` or in its "Tessarine Library", else copies the current
// library into `folder`/"Tessarine Library"; then shows that library. Failures leave the shown
// library, the preferences and the watcher as they were, with a notice.
void switch_library_folder(Workspace& workspace, const std::filesystem::path& folder);

// The folder panel ("Use This Folder") whose answer goes to switch_library_folder; a cancelled
// panel does nothing.
void choose_library_folder(Workspace& workspace, const TransferPanels& panels);

}  // namespace tessarine::app
