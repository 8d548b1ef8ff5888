#pragma once
// Putting a freshly opened library in the window in place of the shown one.

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class Workspace;

// Keeps the open item's typed texts in the old library, remembers the new one's folder as the
// library location, and shows the new library on the boards home with no history, selection
// or open item; the watcher follows the new folder and its expired trash is purged. False, with
// nothing switched, when the open item's typed texts could not be saved.
bool show_opened_library(Workspace& workspace, Library library);

}  // namespace tessarine::app
