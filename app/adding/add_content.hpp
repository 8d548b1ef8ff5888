#pragma once
// Bringing content into the shown library from the main window: dropped or chosen files, the
// clipboard, a new note and a typed web address. Each ends the same way: the receiving board
// is chosen, the items are added as one undo step, and finish_add selects them, starts their
// link metadata fetches and archive imports, and reports what was skipped in one notice.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tessarine/base/id.hpp"
#include "tessarine/board/rounding.hpp"
#include "tessarine/library/edits/add_text.hpp"

namespace tessarine {
struct Library;
}  // namespace tessarine

namespace tessarine::app {

class Workspace;
struct AddRequest;

// The shown board; else the Inbox, created (as its own undo step) when there is none. None
// when it could not be created (an Error notice says why).
std::optional<Id> board_for_new_items(Workspace& ws);

// Adds file-system paths to `target`, or to board_for_new_items when none is given. The files
// are read and copied off the main thread, on a copy of the library, one drop after the other;
// the items then join the shown library as one undo step "Add". When the files were dropped on
// the shown canvas board, the new cards are placed at `drop_point` (canvas units).
void add_paths(Workspace& ws, std::vector<std::filesystem::path> paths,
               std::optional<Id> target = std::nullopt,
               std::optional<Point> drop_point = std::nullopt);

// Puts the items a drop added to `worked` (a copy of the shown library taken when the drop's
// work started) into the shown library as one undo step "Add", then finishes the add.
void join_added_items(Workspace& ws, const AddRequest& request, const Library& worked,
                      edits::AddResult result);
// Joins every drop the workspace's add queue worked into the shown library. The window's
// construction connects it once.
void connect_add_queue(Workspace& ws);

// The common end of every adding operation, after its undo step.
void finish_add(Workspace& ws, edits::AddResult result);

// Copied files, else a picture (unless a long or multi-line text came with it), else the text:
// a web address becomes a bookmark, other text a note.
void paste_clipboard(Workspace& ws);
void new_note(Workspace& ws);
// The Add Link dialog's address; one that is no web address only gets an Error notice.
void add_link(Workspace& ws, std::string_view text);
// The file panel; its chosen files go to add_paths.
void open_add_images_panel(Workspace& ws);

}  // namespace tessarine::app
