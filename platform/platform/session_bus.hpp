#pragma once
// Whether the session already has a D-Bus session bus. Connecting to one that is not there can
// start a new bus through autolaunch, which a desktop service call must never do.

namespace tessarine {

bool session_bus_present();

}  // namespace tessarine
