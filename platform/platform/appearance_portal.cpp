/*
 * Reads the colour scheme once at construction and then follows the portal's change signal. Both
 * paths go through scheme_from, which unwraps the value and checks its range. If the bus or the
 * portal is absent, the constructor returns before subscribing, so scheme_ stays empty for the
 * object's lifetime.
 */
#include "platform/appearance_portal.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>

#include "platform/session_bus.hpp"

namespace tessarine::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

}  // namespace

std::optional<AppearancePortal::Scheme> AppearancePortal::scheme_from(const QVariant& value) {
  QVariant v = value;
  // Read answers v(v(u)); ReadOne and SettingChanged answer v(u).
  for (int depth = 0;
       depth < 4 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>();
       ++depth) {
    // Each round removes one wrapper, four at most: a 1 wrapped twice takes two rounds and becomes
    // Dark.
    v = v.value<QDBusVariant>().variant();
  }
  // A QDBusArgument holds a compound value still to be unpacked, so it cannot be the plain number
  // expected.
  if (v.userType() == qMetaTypeId<QDBusArgument>()) return std::nullopt;
  bool ok = false;
  uint n = v.toUInt(&ok);
  // The check keeps the cast below within the enumerators 0 to 2.
  if (!ok || n > 2) return std::nullopt;
  return static_cast<Scheme>(n);
}

AppearancePortal::AppearancePortal(QObject* parent) : QObject(parent) {
  if (!session_bus_present()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // Asking the bus first keeps an absent portal from being started by activation.
  if (!bus.interface() || !bus.interface()->isServiceRegistered(kService)) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  call << kNamespace << kKey;
  // Blocks the constructor for up to 1000 ms. On an error or timeout scheme_ stays empty, but the
  // subscription below is still made, so a later change can fill it.
  QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    scheme_ = scheme_from(reply.arguments().front());
  }
  // The slot is found by its name and argument types at run time, so renaming it or changing its
  // parameters breaks the connection without a compile error.
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(on_setting_changed(QString, QString, QDBusVariant)));
}

void AppearancePortal::on_setting_changed(const QString& name_space, const QString& key,
                                          const QDBusVariant& value) {
  if (name_space != kNamespace || key != kKey) return;
  auto scheme = scheme_from(value.variant());
  // An unreadable value keeps the last known scheme, and a repeated one emits nothing.
  if (!scheme || scheme == scheme_) return;
  scheme_ = scheme;
  emit changed();
}

}  // namespace tessarine::platform
