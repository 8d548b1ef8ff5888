#pragma once
// Quitting keeps what was typed. Every way out (the Quit command, closing the window, a
// termination signal) first saves the open item's unsaved text; when that cannot be written (a
// full disk, a read-only file), a dialog naming the item asks before anything is lost: "Try
// Again" saves once more, "Quit Anyway" quits without it, "Cancel" stays. The dialog opens
// without a nested event loop: the quit waits for its answer.

#include <QPointer>
#include <functional>

class QDialog;

namespace tessarine::app {

class Workspace;

// True when the application may end now (nothing unsaved, or it was saved). Otherwise the
// dialog is open (or raised, when it already is) and `quit` runs once the user chooses to quit.
bool quit_may_proceed(Workspace& ws, std::function<void()> quit);

// The open dialog of `ws`'s window, if any.
QDialog* quit_question(const Workspace& ws);

}  // namespace tessarine::app
