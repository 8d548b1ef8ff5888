#pragma once
// Opening an item in the detail view: what every way of opening one (a card's double click,
// Enter or Space, the item menu's "Open", a new note, stepping to a neighbour) ends in.

#include "tessarine/base/id.hpp"

namespace tessarine::app {

class Dispatcher;
class Workspace;

// Closes the open item (saving what was typed), then shows `item` in a new detail view, with the
// caret in the editor of a note without text. A missing item opens nothing, and neither does a
// failed save of the open item, which stays open with its text.
void open_item_editor(Workspace& ws, Dispatcher& dispatcher, const Id& item);

// Opens the items the workspace is asked to open, with this dispatcher's commands.
void install_detail_view(Workspace& ws, Dispatcher& dispatcher);

}  // namespace tessarine::app
