#pragma once
// The dialogs that ask for one line about a board or a link: New Board, Rename Board, Board
// Emoji, New Tag, Rename Tag and Add Link, and what their confirmation does. Each confirmation
// is one undo step of the history it was given, and is dropped when that history went away
// while its dialog was open.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/base/id.hpp"

class QWidget;

namespace tessarine {
struct Library;
}  // namespace tessarine

namespace tessarine::app {

class History;
class InputDialog;

// What the board dialogs work with: the window they open over, the library they read and
// change, and that library's history, which makes each change undoable.
struct BoardDialogHost {
  QWidget* window;
  Library& library;
  History& history;
};

// `show_board` is given the board made, to show it.
InputDialog* open_new_board_dialog(const BoardDialogHost& host,
                                   std::function<void(const Id& board)> show_board);
// Nothing when the board no longer exists.
InputDialog* open_rename_board_dialog(const BoardDialogHost& host, const Id& board);
InputDialog* open_board_emoji_dialog(const BoardDialogHost& host, const Id& board);
// `add_link` is given the confirmed text, untrimmed.
InputDialog* open_add_link_dialog(QWidget* window,
                                  std::function<void(const std::string& text)> add_link);
// The board's tag of the typed title (an existing one reused), given to those of the items that
// lack it; the items may be none.
InputDialog* open_new_tag_dialog(const BoardDialogHost& host, const Id& board,
                                 std::vector<Id> items);
// Nothing when the board or its tag no longer exists.
InputDialog* open_rename_tag_dialog(const BoardDialogHost& host, const Id& board, const Id& tag);

// The confirmations, as the dialogs run them. A new board is given back unless its step failed.
std::optional<Id> confirm_new_board(Library& library, History& history, const std::string& text);
void confirm_rename_board(Library& library, History& history, const Id& board,
                          const std::string& text);
void confirm_new_tag(Library& library, History& history, const Id& board,
                     const std::vector<Id>& items, const std::string& text);
void confirm_rename_tag(Library& library, History& history, const Id& board, const Id& tag,
                        const std::string& text);

// The Add Link input's first text: the clipboard's text, trimmed, when it looks like a web
// address; else empty.
std::string add_link_initial_text(const std::string& clipboard_text);

}  // namespace tessarine::app
