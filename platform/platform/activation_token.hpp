#pragma once
// Bringing a window forward on behalf of a launcher. A desktop that starts the program hands it
// a token (XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11) that proves the user just
// asked for it; window managers with focus-stealing prevention let a window come forward only
// with it. A second start passes its token to the running instance, which spends it here.

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace tessarine::platform {

// The launcher's token from this process's environment: the Wayland one first, else the X11
// startup id; empty when the program was started without one (a terminal).
QString launch_activation_token();

// The X server time at the end of a startup id ("..._TIME12345"); none without one.
std::optional<uint32_t> startup_id_time(const QString& startup_id);

// Restores `window` from minimised or hidden, raises it and asks the window manager to activate
// it, spending `token` where the display server takes one. On X11 the startup id's launch
// feedback is ended as well.
void bring_forward(QWidget* window, const QString& token);

}  // namespace tessarine::platform
