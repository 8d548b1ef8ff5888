#pragma once
// The popup menu of an item card: open, the link's actions, the original file, duplicate,
// copy, tags, move to another board and trash, for the clicked item or the whole selection.

#include <QPoint>
#include <string>
#include <vector>

#include "tessarine/base/id.hpp"

class QMenu;
class QWidget;

namespace tessarine::app {

class Workspace;

// Makes sure the clicked item is selected (else it becomes the selection alone), then fills a
// new menu for the selection. The menu has no entries when the item is gone.
QMenu* build_item_menu(Workspace& ws, const Id& item, QWidget* parent);

// Builds the menu and opens it at `global`; it deletes itself when closed.
void item_context_menu(Workspace& ws, const Id& item, const std::string& element_id, QPoint global);

// Adds the tag to every target that lacks it, or removes it from all when all carry it; one
// undo step "Tag".
void toggle_tag_on_items(Workspace& ws, const std::vector<Id>& targets, const Id& tag);

}  // namespace tessarine::app
