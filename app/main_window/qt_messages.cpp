#include "main_window/qt_messages.hpp"

#include <QString>
#include <string_view>

namespace tessarine::app {

namespace {

// Messages without a category of their own come in Qt's "default" category.
constexpr std::string_view kUncategorised = "qt";

void forward(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const log::Level level = qt_message_level(type);
  std::string_view target = context.category ? std::string_view(context.category) : "";
  if (target.empty() || target == "default") target = kUncategorised;
  // Tested first: a dropped record costs no conversion of its text.
  if (!log::enabled(level, target)) return;
  log::write(level, target, message.toStdString());
}

}  // namespace

log::Level qt_message_level(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return log::Level::Debug;
    case QtInfoMsg:
      return log::Level::Info;
    case QtWarningMsg:
      return log::Level::Warn;
    case QtCriticalMsg:
    case QtFatalMsg:
      return log::Level::Error;
  }
  return log::Level::Error;
}

void route_qt_messages() { qInstallMessageHandler(forward); }

}  // namespace tessarine::app
