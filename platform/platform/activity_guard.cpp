/*
 * Holds an idle and suspend inhibition for as long as a guard object lives, sending the Inhibit
 * call over D-Bus without waiting for its answer. begin_activity picks the service, sends the call
 * and shares one Held record between the guard and the reply handler. The guard's end and the
 * answer may come in either order, and whichever comes second gives the inhibition back.
 */
#include "platform/activity_guard.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

#include "platform/session_bus.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {

constexpr std::string_view kTarget = "platform::platform";
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
// The portal's flags: suspending (4) and idling (8).
constexpr uint kInhibitSuspendAndIdle = 4 | 8;

// The service that was asked. It decides whether the answer is read as a request path or a cookie,
// and which call gives it back.
enum class Via { None, Portal, ScreenSaver };

bool registered(const QString& name) {
  QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
  // A failed query yields the reply's default value, false, and so counts as not registered.
  return names && names->isServiceRegistered(name).value();
}

QString app_name() {
  QString name = QGuiApplication::desktopFileName();
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

}  // namespace

// Owned jointly by the guard and the reply handler, so it outlives a guard destroyed while the
// call is still under way.
struct ActivityGuard::Held {
  Via via = Via::None;
  bool answered = false;
  bool released = false;
  QString request;  // the portal's request handle
  uint cookie = 0;  // the screensaver's

  void release() {
    // Set before the check below, so that a later answer finds it and calls release() again.
    released = true;
    if (!answered) return;  // given back when the answer arrives
    QDBusMessage call;
    if (via == Via::Portal && !request.isEmpty()) {
      call = QDBusMessage::createMethodCall(kPortal, request,
                                            QStringLiteral("org.freedesktop.portal.Request"),
                                            QStringLiteral("Close"));
    } else if (via == Via::ScreenSaver && cookie != 0) {
      call = QDBusMessage::createMethodCall(kScreenSaver,
                                            QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            kScreenSaver, QStringLiteral("UnInhibit"));
      call << cookie;
    } else {
      // Nothing was obtained: the call failed, or the answer carried no usable handle.
      return;
    }
    // Sent without waiting for a reply, so destroying a guard does not stall the main thread.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    log::debug(kTarget, "activity ended");
  }
};

ActivityGuard::~ActivityGuard() {
  if (held_) held_->release();
}

std::unique_ptr<ActivityGuard> begin_activity(const QString& reason) {
  auto held = std::make_shared<ActivityGuard::Held>();
  // Made before the checks, so each early return still hands the caller a guard. Its Held stays
  // unanswered, and release() then sends nothing.
  std::unique_ptr<ActivityGuard> guard(new ActivityGuard(held));
  if (!session_bus_present() || !QDBusConnection::sessionBus().isConnected()) return guard;
  QDBusMessage call;
  if (registered(kPortal)) {
    held->via = Via::Portal;
    call = QDBusMessage::createMethodCall(
        kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    QVariantMap options;
    options.insert(QStringLiteral("reason"), reason);
    // The empty string is the parent window identifier, meaning none; the flags go out as 4 | 8 =
    // 12.
    call << QString() << kInhibitSuspendAndIdle << options;
  } else if (registered(kScreenSaver)) {
    held->via = Via::ScreenSaver;
    call =
        QDBusMessage::createMethodCall(kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       kScreenSaver, QStringLiteral("Inhibit"));
    call << app_name() << reason;
  } else {
    return guard;
  }
  // The application is the watcher's parent, not the guard, so the answer is handled even after
  // the guard has gone. The handler deletes the watcher once it is done.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call),
                                              QCoreApplication::instance());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, watcher, [held](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // Must be set before the release() at the end of this handler, which would otherwise
        // return early and leave the inhibition in place.
        held->answered = true;
        if (w->isError()) {
          log::debug(kTarget, "no activity guard: {}", w->error().message().toStdString());
          held->via = Via::None;
          return;
        }
        const QDBusMessage reply = w->reply();
        if (reply.arguments().isEmpty()) return;
        if (held->via == Via::Portal) {
          held->request = reply.arguments().first().value<QDBusObjectPath>().path();
        } else {
          held->cookie = reply.arguments().first().toUInt();
        }
        log::debug(kTarget, "activity began");
        if (held->released) held->release();
      });
  return guard;
}

}  // namespace tessarine::platform
