#pragma once
// What the window does with items it shows: trash them, move them to another board, copy
// them to the clipboard, duplicate one, and the link and file actions of an item's menu.

#include <filesystem>
#include <string>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class Workspace;

// One undo step; an Info notice says how many went and how to undo.
void move_to_trash(Workspace& ws, const std::vector<Id>& ids);
// One undo step; the picture files move along. A failure shows an Error notice.
void move_to_board(Workspace& ws, const std::vector<Id>& ids, const Id& target);
// The opened item, else the selection: files, one picture and the texts. No undo step.
void copy_items(Workspace& ws);
// One undo step "Duplicate"; the selection stays.
void duplicate_items(Workspace& ws, const Id& item);

// The link as plain text on the clipboard.
void copy_link(const std::string& url);
// The link in the desktop's browser (only web and mail addresses are opened).
void open_link(const std::string& url);
// The item's asset file shown in the file manager; nothing when the item or file is gone.
void reveal_original(Workspace& ws, const Id& item);
// The item's asset file opened with the desktop's default application; nothing when gone.
void open_original(Workspace& ws, const Id& item);

// The asset files of the dragged items that exist, for a drag that leaves the window.
std::vector<std::filesystem::path> files_of_dragged_items(Workspace& ws,
                                                          const std::vector<Id>& ids);

}  // namespace tessarine::app
