#pragma once
// What the trash list's buttons and Empty Trash do, each as one step "Change". Purges delete
// files for good, so they leave no undo step behind.

#include "tessarine/base/id.hpp"

namespace tessarine {

class Workspace;

void on_trash_restore_board(Workspace& workspace, const Id& board);
void on_trash_restore_item(Workspace& workspace, const Id& item);
void on_trash_purge_board(Workspace& workspace, const Id& board);
void on_trash_purge_item(Workspace& workspace, const Id& item);
// After the confirmation.
void empty_trash(Workspace& workspace);

}  // namespace tessarine
