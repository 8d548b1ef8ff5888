// Power state: low-power mode from a real power-profiles-daemon (on the test's private bus,
// which stands in for the system bus), the thermal state from thermal zones laid out as the
// kernel does, and activity guards against stand-ins of the portal and the screensaver.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "platform/activity_guard.hpp"
#include "platform/power_state.hpp"
#include "platform/thermal_state.hpp"
#include "support/desktop_daemon.hpp"

using namespace tessarine;
using tessarine::testing_support::DesktopDaemon;

namespace {

// QCoreApplication keeps referring to argc and argv for as long as it lives, so they sit at
// namespace scope and not inside a setup function. The array ends in a null pointer, as the one
// given to main does.
int argc = 1;
char name[] = "test_platform_power";
char* argv[] = {name, nullptr};

// Checks `done` about every 10 ms. qWait runs the event loop in between, so D-Bus replies and
// signals for this thread can arrive while the test waits. The condition comes before the clock,
// so one that already holds returns true without waiting.
bool eventually(const std::function<bool()>& done, int limit_ms = 8000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QTest::qWait(10);
  }
  return true;
}

class Power : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The daemon belongs on the system bus; here the private bus is both.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    // Static and not deleted, so the same application object is still there for ActivityGuards,
    // which makes one only if there is none.
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
  }

  // Starts power-profiles-daemon with `profile` as its stored choice.
  ::testing::AssertionResult start_daemon(const char* profile) {
    // WriteOnly truncates, so a second start within one test replaces the earlier choice and does
    // not add to it.
    QFile state(dir_.filePath("ppd_test_conf.ini"));
    if (!state.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "no state file";
    state.write(QByteArray("[State]\nDriver=placeholder\nProfile=") + profile + "\n");
    // Closing flushes the buffered text; the daemon started below must find the whole file.
    state.close();
    // Copied from this process, so the daemon inherits the bus address that SetUpTestSuite put
    // into the environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The daemon's own test mode: its state file in this folder, no machine drivers.
    env.insert("UMOCKDEV_DIR", dir_.path());
    return daemon_.start("/usr/libexec/power-profiles-daemon", {}, "net.hadess.PowerProfiles", env);
  }

  // Members are destroyed in reverse order: daemon_ goes first, and only then is the folder with
  // its state file removed.
  QTemporaryDir dir_;
  DesktopDaemon daemon_;
};

}  // namespace

// Two watchers go through the daemon's comings and goings: one made before it was on the bus, one
// made while it ran with power-saver.
TEST_F(Power, LowPowerModeFollowsThePowerSaverProfile) {
  platform::PowerState before_daemon;
  EXPECT_FALSE(before_daemon.is_low_power_mode()) << "no daemon: not in low-power mode";

  ASSERT_TRUE(start_daemon("power-saver"));
  platform::PowerState power;
  EXPECT_TRUE(power.is_low_power_mode());
  // One that looked before the daemon was there follows it too.
  EXPECT_TRUE(eventually([&] { return before_daemon.is_low_power_mode(); }));

  // Counting begins with low-power mode already on. Stopping the daemon turns it off (1), balanced
  // leaves it off (still 1), and power-saver turns it on again (2).
  int changes = 0;
  power.on_power_state_change([&] { ++changes; });
  daemon_.stop();
  EXPECT_TRUE(eventually([&] { return changes == 1; })) << changes;
  EXPECT_FALSE(power.is_low_power_mode());

  ASSERT_TRUE(start_daemon("balanced"));
  // There is nothing to poll for when no change is expected, so a wrong notification gets 300 ms
  // to show up before the count is checked.
  QTest::qWait(300);
  EXPECT_FALSE(power.is_low_power_mode());
  EXPECT_EQ(changes, 1) << "balanced is no change of low-power mode";
  daemon_.stop();

  ASSERT_TRUE(start_daemon("power-saver"));
  EXPECT_TRUE(eventually([&] { return changes == 2; })) << changes;
  EXPECT_TRUE(power.is_low_power_mode());
}

namespace {

// Creates the missing folders, so a zone comes into being with its first file. The stream is a
// temporary that closes at the end of its statement, so the text is written out before the
// function returns.
void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

// A zone at `temp` millidegrees with (type, millidegrees) trip points.
void zone(const std::filesystem::path& root, int n, const char* temp,
          std::vector<std::pair<const char*, const char*>> trips) {
  const auto dir = root / ("thermal_zone" + std::to_string(n));
  write(dir / "temp", temp);
  // The index ties a type to its temperature: with the laptop list below, i = 2 writes "hot" to
  // trip_point_2_type and "95000" to trip_point_2_temp.
  for (size_t i = 0; i < trips.size(); ++i) {
    write(dir / ("trip_point_" + std::to_string(i) + "_type"), trips[i].first);
    write(dir / ("trip_point_" + std::to_string(i) + "_temp"), trips[i].second);
  }
}

}  // namespace

TEST(ThermalState, TheWorstZoneAgainstItsTripPoints) {
  // Trip points at 60, 85, 95 and 105 °C. A zone at exactly 60 is Fair, so reaching a point is
  // enough; 90 is past passive and Serious; 96 is past hot and already Critical, below the
  // critical point itself.
  const std::vector<std::pair<const char*, const char*>> laptop = {
      {"active", "60000"}, {"passive", "85000"}, {"hot", "95000"}, {"critical", "105000"}};
  struct Case {
    const char* what;
    // Fills the case's empty root folder; "no zones" leaves it empty.
    std::function<void(const std::filesystem::path&)> lay_out;
    platform::ThermalState expected;
  };
  const Case cases[] = {
      {"no zones", [](auto&) {}, platform::ThermalState::Nominal},
      {"cool", [&](auto& r) { zone(r, 0, "45000", laptop); }, platform::ThermalState::Nominal},
      {"fans on", [&](auto& r) { zone(r, 0, "60000", laptop); }, platform::ThermalState::Fair},
      {"slowed down", [&](auto& r) { zone(r, 0, "90000", laptop); },
       platform::ThermalState::Serious},
      {"hot", [&](auto& r) { zone(r, 0, "96000", laptop); }, platform::ThermalState::Critical},
      {"worst of two",
       [&](auto& r) {
         // Alone, the zone at 45 °C would be Nominal; the one at 88 is past passive at 85, and the
         // worse of the two must win.
         zone(r, 0, "45000", laptop);
         zone(r, 1, "88000", laptop);
       },
       platform::ThermalState::Serious},
      {"disabled trip",
       [](auto& r) {
         // Taken literally, 50 °C is far above a critical point of 0 and would be Critical; a trip
         // at 0 has to be skipped.
         zone(r, 0, "50000", {{"critical", "0"}});
       },
       platform::ThermalState::Nominal},
      {"unreadable temperature", [&](auto& r) { zone(r, 0, "n/a", laptop); },
       platform::ThermalState::Nominal},
      {"not a zone",
       [&](auto& r) {
         zone(r, 0, "45000", laptop);
         // Hotter than the laptop's hot point, but in a folder not named as a zone, so only the 45
         // °C zone may count.
         write(r / "cooling_device0" / "temp", "99000");
       },
       platform::ThermalState::Nominal},
  };
  for (const Case& c : cases) {
    // A new folder per case, removed at the end of the round, so no zone is left over for the next
    // one.
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    c.lay_out(root);
    EXPECT_EQ(platform::read_thermal_state(root), c.expected) << c.what;
  }
  // A root that does not exist reads as Nominal, here through PowerState and not the free
  // function.
  platform::PowerState missing("/nonexistent/thermal");
  EXPECT_EQ(missing.thermal_state(), platform::ThermalState::Nominal);
}

namespace {

// Stand-ins of the two inhibitors, on a connection of their own: the real ones belong to full
// desktop sessions (a portal backend with a session manager, or a desktop's screensaver).
class ScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  // App and reason of each call, in order of arrival.
  std::vector<std::pair<QString, QString>> inhibited;
  std::vector<uint> released;
 public slots:
  uint Inhibit(const QString& app, const QString& reason) {
    inhibited.emplace_back(app, reason);
    // The size is taken after the append, so the first caller gets cookie 42 and the second 43.
    // The tests tell by these numbers which inhibition was given back.
    return 41 + static_cast<uint>(inhibited.size());
  }
  void UnInhibit(uint cookie) { released.push_back(cookie); }
};

class PortalRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
 public:
  int closed = 0;
 public slots:
  void Close() { ++closed; }
};

class Portal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
 public:
  uint flags = 0;
  QString reason;
 public slots:
  // Sets the reason after the flags, so a test that has seen a reason can also rely on the flags.
  QDBusObjectPath Inhibit(const QString&, uint f, const QVariantMap& options) {
    flags = f;
    reason = options.value("reason").toString();
    // A fixed handle: the test registers its PortalRequest at this same path, so a Close sent to
    // the handle is counted there.
    return QDBusObjectPath("/org/freedesktop/portal/desktop/request/1_1/t");
  }
};

class ActivityGuards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows one application object per process, so one made by an earlier suite is used again.
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
  }
  // Dropping the connection takes its objects and service names off the bus, so the next test
  // starts without inhibitors.
  void TearDown() override { QDBusConnection::disconnectFromBus("stand-in"); }
  // The first call in a test connects; later ones get the same connection back by its name, so
  // objects and service names end up together.
  QDBusConnection bus() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in");
  }
};

}  // namespace

// No inhibitor is on the bus, yet the caller still gets a guard it can hold and drop like any
// other.
TEST_F(ActivityGuards, WithoutAnInhibitorTheGuardDoesNothing) {
  auto guard = platform::begin_activity("Exporting");
  ASSERT_NE(guard, nullptr);
  guard.reset();
  QTest::qWait(50);
}

TEST_F(ActivityGuards, TheScreensaverIsInhibitedForTheGuardsLife) {
  ScreenSaver saver;
  // The object comes before the service name, so whoever sees the name finds the object already
  // there.
  ASSERT_TRUE(bus().registerObject("/org/freedesktop/ScreenSaver", &saver,
                                   QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus().registerService("org.freedesktop.ScreenSaver"));

  auto guard = platform::begin_activity("Exporting the library");
  ASSERT_TRUE(eventually([&] { return saver.inhibited.size() == 1; }));
  EXPECT_EQ(saver.inhibited[0].second, "Exporting the library");
  EXPECT_TRUE(saver.released.empty());
  guard.reset();
  ASSERT_TRUE(eventually([&] { return saver.released.size() == 1; }));
  EXPECT_EQ(saver.released[0], 42u);

  // A guard dropped before the screensaver answered still gives its inhibition back.
  platform::begin_activity("brief").reset();
  ASSERT_TRUE(eventually([&] { return saver.released.size() == 2; }));
  EXPECT_EQ(saver.released[1], 43u);
  bus().unregisterService("org.freedesktop.ScreenSaver");
}

TEST_F(ActivityGuards, ThePortalIsPreferred) {
  ScreenSaver saver;
  Portal portal;
  PortalRequest request;
  ASSERT_TRUE(bus().registerObject("/org/freedesktop/ScreenSaver", &saver,
                                   QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus().registerService("org.freedesktop.ScreenSaver"));
  ASSERT_TRUE(bus().registerObject("/org/freedesktop/portal/desktop", &portal,
                                   QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus().registerObject("/org/freedesktop/portal/desktop/request/1_1/t", &request,
                                   QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus().registerService("org.freedesktop.portal.Desktop"));

  auto guard = platform::begin_activity("Importing");
  ASSERT_TRUE(eventually([&] { return !portal.reason.isEmpty(); }));
  EXPECT_EQ(portal.reason, "Importing");
  EXPECT_EQ(portal.flags, 4u | 8u);  // suspend and idle
  guard.reset();
  EXPECT_TRUE(eventually([&] { return request.closed == 1; }));
  // The screensaver was on the bus all along, so an empty list shows that the portal alone was
  // asked.
  EXPECT_TRUE(saver.inhibited.empty());
}

#include "power_test.moc"
