#pragma once
// What a board card's star, menu and drops do to the workspace.

#include <filesystem>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine {

class Workspace;

// Step "Change".
void toggle_board_star_step(Workspace& workspace, const Id& board);
// The board and its live items into the trash as one step "Delete Board"; on success the boards
// home is shown when the board was, with the notice "“{title}” moved to Trash".
void trash_board_step(Workspace& workspace, const Id& board);
// Shows the board, then runs the window's Export Board.
void export_board_from_menu(Workspace& workspace, const Id& board);
void move_to_board_on_drop(Workspace& workspace, const Id& board, const std::vector<Id>& items);
// The files become items of this board (never of the shown board or the "Inbox").
void on_board_card_files_dropped(Workspace& workspace, const Id& board,
                                 const std::vector<std::filesystem::path>& paths);

}  // namespace tessarine
