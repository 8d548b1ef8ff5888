/*
 * Judges whether a bus is there from environment variables and socket paths alone, without
 * connecting to it.
 */
#include "platform/session_bus.hpp"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tessarine::platform {

bool session_bus_present() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  // With no address set, the socket named bus in the runtime directory counts; an unset directory
  // means no session bus.
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

}  // namespace tessarine::platform

namespace tessarine::platform {

bool system_bus_reachable() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) return true;
  return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"));
}

}  // namespace tessarine::platform
