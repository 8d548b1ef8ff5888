#pragma once
// Qt's own diagnostics (qWarning and its kind, from the toolkit and its plugins) go through the
// process logger like every other record, under the Qt category as their target, instead of
// straight to standard error. The logger keeps only the program's own targets, so the
// toolkit's lines are dropped as every library's are.

#include <QtGlobal>

#include "tessarine/base/log.hpp"

namespace tessarine::app {

// The logger's level of a Qt message kind (a fatal message is an error record; Qt still ends
// the process after it).
log::Level qt_message_level(QtMsgType type);

// Installs the routing for the whole process; call it once the process logger is installed.
void route_qt_messages();

}  // namespace tessarine::app
