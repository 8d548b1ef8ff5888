#pragma once
// The import and export commands of the main window: Import, Import from Tessarine 1, Export
// Board, Export Library and the two sheet exports.

#include "library_io/transfer_panels.hpp"

namespace tessarine::app {

class Dispatcher;
class Workspace;

// The archive panel (files and folders, several at once): each chosen path is imported in turn.
void open_import_panel(Workspace& workspace, const TransferPanels& panels);
// The folder panel of the earlier version's data folder.
void open_import_library_panel(Workspace& workspace, const TransferPanels& panels);

// Registers the commands for the workspace's window, and takes the archives that dropped files
// and files opened from outside hand over (the workspace's start_import hook).
void install_transfer_commands(Dispatcher& dispatcher, Workspace& workspace, TransferPanels panels);

}  // namespace tessarine::app
