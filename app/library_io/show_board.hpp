#pragma once
// Switching the window to a board after an import, with what a view switch resets.

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class Workspace;

void show_board(Workspace& workspace, const Id& board);

}  // namespace tessarine::app
