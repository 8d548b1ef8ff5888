#pragma once
// Whether the session already has a D-Bus session bus, and whether the machine has a system
// bus. Connecting to a session bus that is not there can start a new bus through autolaunch,
// which a desktop service call must never do.

namespace tessarine::platform {

bool session_bus_present();
// DBUS_SYSTEM_BUS_ADDRESS names one, or the standard socket exists.
bool system_bus_reachable();

}  // namespace tessarine::platform
