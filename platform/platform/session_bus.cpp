#include "platform/session_bus.hpp"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tessarine {

bool session_bus_present() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

}  // namespace tessarine
