#pragma once
// The bodies of the window's commands that decide something themselves: what Escape cancels
// first, what Select All selects, which item Enter opens and which layout the layout switch
// picks.

namespace tessarine::app {

class WorkspaceView;
class Workspace;

// Closes the open item without saving it; else clears the search; else empties the selection.
void escape(Workspace& workspace);

// Selects every item of the list shown now, in list order. Outside the item views nothing is
// selected: the list there belongs to a view the user cannot see.
void select_all(WorkspaceView& view);

// Opens the first selected item.
void open_selection(Workspace& workspace);

// On a board: switches it between rows and canvas. Elsewhere nothing.
void toggle_canvas(WorkspaceView& view);

}  // namespace tessarine::app
