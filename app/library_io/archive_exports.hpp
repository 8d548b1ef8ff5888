#pragma once
// The Export Board and Export Library commands: a save panel in the Downloads folder, then the
// archive written on the main thread, ending with a notice and the archive shown in the file
// manager.

#include <filesystem>
#include <string>

#include "library_io/transfer_panels.hpp"
#include "tessarine/base/id.hpp"

namespace tessarine::app {

class Workspace;

// The shown board as a board archive; without a shown board, a notice and nothing else.
void export_board(Workspace& workspace, const TransferPanels& panels);
void export_library(Workspace& workspace, const TransferPanels& panels);

// What the panels' answers lead to. `title` is the board's title when the command started.
void export_board_package(Workspace& workspace, const std::filesystem::path& chosen,
                          const std::string& title, const Id& board, const TransferPanels& panels);
void export_library_package(Workspace& workspace, const std::filesystem::path& chosen,
                            const TransferPanels& panels);

}  // namespace tessarine::app
