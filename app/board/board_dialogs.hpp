#pragma once
// The dialogs that ask for one line about a board or a link: New Board, Rename Board, Board
// Emoji, New Tag, Rename Tag and Add Link, and what their confirmation does.

#include <string>
#include <vector>

#include "tessarine/base/id.hpp"

namespace tessarine {

class InputDialog;
class Workspace;

InputDialog* open_new_board_dialog(Workspace& workspace);
// Nothing when the board no longer exists.
InputDialog* open_rename_board_dialog(Workspace& workspace, const Id& board);
InputDialog* open_board_emoji_dialog(Workspace& workspace, const Id& board);
InputDialog* open_add_link_dialog(Workspace& workspace);
// The board's tag of the typed title (an existing one reused), given to those of the items that
// lack it; the items may be none.
InputDialog* open_new_tag_dialog(Workspace& workspace, const Id& board, std::vector<Id> items);
// Nothing when the board or its tag no longer exists.
InputDialog* open_rename_tag_dialog(Workspace& workspace, const Id& board, const Id& tag);

// The confirmations, as the dialogs run them.
void confirm_new_board(Workspace& workspace, const std::string& text);
void confirm_rename_board(Workspace& workspace, const Id& board, const std::string& text);
void confirm_new_tag(Workspace& workspace, const Id& board, const std::vector<Id>& items,
                     const std::string& text);
void confirm_rename_tag(Workspace& workspace, const Id& board, const Id& tag,
                        const std::string& text);

// The Add Link input's first text: the clipboard's text, trimmed, when it looks like a web
// address; else empty.
std::string add_link_initial_text(const std::string& clipboard_text);

}  // namespace tessarine
