#pragma once
// A window's restorable state as opaque bytes: its frame (position, size, maximised, screen)
// from Qt's geometry and, for a main window, the arrangement of its docks and toolbars. The
// application keeps the bytes wherever it likes; this layer never stores them.

#include <QByteArray>
#include <optional>

class QWidget;

namespace tessarine::platform {

// None while the window is in full screen: a frame taken then is not one to come back to.
std::optional<QByteArray> save_window_state(const QWidget& window);

// Applies bytes made by save_window_state. Empty bytes do nothing; bytes that are not window
// state are refused with one warning and leave the window as it was.
void restore_window_state(QWidget& window, const QByteArray& bytes);

}  // namespace tessarine::platform
