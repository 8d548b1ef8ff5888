/*
 * Checks that the platform takes its light or dark appearance from the desktop's settings portal
 * and follows changes while it runs. A fake portal on the session bus answers the first read and
 * later sends change signals; the platform's callback then applies the theme again, and the test
 * looks at the resulting mode. The fake has to be registered before the platform is constructed. A
 * second test feeds the value parser directly and needs no bus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include "platform/appearance_portal.hpp"
#include "platform/platform.hpp"
#include "support/eventually.hpp"
#include "support/qt_app.hpp"
#include "theme/apply_theme.hpp"

using namespace tessarine;
using namespace tessarine::app;

using tessarine::testing_support::eventually;

namespace {

// The settings portal as a desktop offers it, serving one colour-scheme value.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  // The tests expect 1 to mean dark, 2 light and 0 no preference.
  uint scheme = 1;

 public slots:
  QDBusVariant Read(const QString& name_space, const QString& key) {
    if (name_space == "org.freedesktop.appearance" && key == "color-scheme") {
      // The number is wrapped in two variants, the form in which this portal method replies, so
      // the platform has to unwrap more than one level.
      return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
    return QDBusVariant(QVariant());
  }

 public:
  void change(uint value) {
    // The stored value is updated before the signal goes out, so a client that reads again on
    // receiving it gets the same answer.
    scheme = value;
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
    signal << QString("org.freedesktop.appearance") << QString("color-scheme")
           << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
  }
};

}  // namespace

TEST(AppearancePortal, SameAsSystemFollowsTheDesktopWhileRunning) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  FakePortal* portal = nullptr;
  {
    // The portal must be on the bus before the platform looks for it.
    tessarine::test::qt_app();
    portal = new FakePortal;
    // The object is registered before the service name is claimed, so whoever sees the name finds
    // the object behind it.
    ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(
        "/org/freedesktop/portal/desktop", portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService("org.freedesktop.portal.Desktop"));
  }
  platform::Platform platform(argc, argv);
  EXPECT_EQ(platform.window_appearance(), platform::WindowAppearance::Dark);

  int changes = 0;
  platform.on_appearance_changed([&] {
    ++changes;
    apply_theme(Appearance::System, platform.window_appearance());
  });
  apply_theme(Appearance::System, platform.window_appearance());
  EXPECT_EQ(kit_theme().mode, ThemeMode::Dark);

  portal->change(2);
  // The signal travels over the bus and arrives in a later event loop turn. Waiting for exactly
  // one change also shows that the first read did not count as one.
  EXPECT_TRUE(eventually([&] { return changes == 1; })) << changes;
  EXPECT_EQ(platform.window_appearance(), platform::WindowAppearance::Light);
  EXPECT_EQ(kit_theme().mode, ThemeMode::Light);

  // A fixed choice stays as it is whatever the desktop does.
  apply_theme(Appearance::Dark, platform.window_appearance());
  EXPECT_EQ(kit_theme().mode, ThemeMode::Dark);
}

TEST(AppearancePortal, SchemeValuesAsTheyArrive) {
  using S = platform::AppearancePortal::Scheme;
  // The same kind of number is accepted bare, in one variant and in two nested ones, covering both
  // the wrapping of the fake's Read and that of its signal.
  EXPECT_EQ(platform::AppearancePortal::scheme_from(QVariant::fromValue(1u)), S::Dark);
  EXPECT_EQ(platform::AppearancePortal::scheme_from(QVariant::fromValue(QDBusVariant(2u))),
            S::Light);
  EXPECT_EQ(platform::AppearancePortal::scheme_from(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(0u))))),
            S::NoPreference);
  // An unknown number and a value of the wrong type both give no scheme at all, which is distinct
  // from NoPreference.
  EXPECT_FALSE(platform::AppearancePortal::scheme_from(QVariant::fromValue(7u)));
  EXPECT_FALSE(platform::AppearancePortal::scheme_from(QVariant(QString("dark"))));
}

#include "portal_test.moc"
