#pragma once
// Going back to the default library, the folder "Tessarine Library" in the data folder.

namespace tessarine::app {

class Workspace;

// Opens (or creates) the default library and shows it; a failure leaves the shown library, the
// preferences and the history as they were, with an Error notice.
void reset_library_to_default(Workspace& workspace);

}  // namespace tessarine::app
