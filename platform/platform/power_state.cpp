/*
 * Tells whether the desktop is in its power-saving profile and how hot the machine is, and calls
 * back when either answer changes. Profile tracking starts with the first question or callback
 * registration: it subscribes on the system bus, then waits briefly for a first value. Later
 * signals and daemon restarts go through set_profile, which fires only when the low-power answer
 * flips. The thermal state is polled instead, from the first registration on. Timers and replies
 * need a running event loop.
 */
#include "platform/power_state.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include "platform/session_bus.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {

constexpr std::string_view kTarget = "platform::platform";
constexpr int kThermalPollMs = 5000;
// Only an answer from a local daemon is waited for, and not long.
constexpr int kProfileReplyMs = 1000;

// power-profiles-daemon's names, the current one first.
struct ProfilesName {
  const char* service;
  const char* path;
};
constexpr ProfilesName kProfiles[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};

// The daemon's interface has the same name as its service, so the service name is also the first
// argument of Get.
QDBusMessage get_profile(const ProfilesName& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(name.service), QString::fromLatin1(name.path),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << QString::fromLatin1(name.service) << QStringLiteral("ActiveProfile");
  return call;
}

}  // namespace

PowerState::PowerState(std::filesystem::path thermal_root, QObject* parent)
    : QObject(parent), thermal_root_(std::move(thermal_root)) {}

PowerState::~PowerState() = default;

// An unknown profile counts as not low. The first call may block while the daemon is asked, up to
// one second for each of the two names.
bool PowerState::is_low_power_mode() {
  watch_profiles();
  return profile_ && *profile_ == QLatin1String("power-saver");
}

void PowerState::on_power_state_change(std::function<void()> callback) {
  watch_profiles();
  power_changed_.store(std::move(callback));
}

void PowerState::watch_profiles() {
  // The flag is set before the bus is tested, so the setup is attempted once per object, even when
  // no bus is reachable.
  if (std::exchange(watching_, true) || !system_bus_reachable()) return;
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  QStringList names;
  // Subscribing comes before the first read, so that a change between the two is not lost.
  for (const ProfilesName& name : kProfiles) {
    names << QString::fromLatin1(name.service);
    bus.connect(QString::fromLatin1(name.service), QString::fromLatin1(name.path),
                QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"), this,
                SLOT(on_properties_changed(QString, QVariantMap, QStringList)));
  }
  // A daemon that starts, stops or restarts brings its profile with it or takes it away.
  owners_ = new QDBusServiceWatcher(this);
  owners_->setConnection(bus);
  owners_->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  owners_->setWatchedServices(names);
  // Both names are asked again whichever of them changed owner. After the last daemon stops,
  // neither answers and the profile is cleared.
  connect(owners_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this] { read_profile_async(); });
  // The first answer is waited for, so that the first question already has it.
  for (const ProfilesName& name : kProfiles) {
    QDBusMessage reply = bus.call(get_profile(name), QDBus::Block, kProfileReplyMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      // Get wraps the value in a variant, which is unpacked first. The member is set directly, so
      // this initial value fires no callback.
      profile_ = reply.arguments().first().value<QDBusVariant>().variant().toString();
      log::debug(kTarget, "power profile {}", profile_->toStdString());
      return;
    }
  }
}

// Asks the names one after another without blocking. If index 0 and then index 1 fail, index 2 is
// past the end and the profile is set to none.
void PowerState::read_profile_async() {
  QDBusConnection bus = QDBusConnection::systemBus();
  auto ask = std::make_shared<std::function<void(size_t)>>();
  *ask = [this, bus, ask](size_t index) mutable {
    if (index >= std::size(kProfiles)) {
      set_profile(QString());
      return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get_profile(kProfiles[index])), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ask, index](QDBusPendingCallWatcher* w) {
              // The watcher is emitting this signal, so its deletion has to wait for the event
              // loop.
              w->deleteLater();
              QDBusPendingReply<QDBusVariant> reply = *w;
              if (reply.isError()) {
                (*ask)(index + 1);
              } else {
                set_profile(reply.value().variant().toString());
              }
            });
  };
  (*ask)(0);
}

void PowerState::set_profile(const QString& profile) {
  std::optional<QString> now;
  // An empty text stands for no known profile.
  if (!profile.isEmpty()) now = profile;
  if (now == profile_) return;
  const bool was_low = profile_ && *profile_ == QLatin1String("power-saver");
  // Stored before the callback fires, so that a callback asking is_low_power_mode gets the new
  // answer.
  profile_ = now;
  const bool low = profile_ && *profile_ == QLatin1String("power-saver");
  log::debug(kTarget, "power profile {}", profile.toStdString());
  // A change from "balanced" to "performance" is stored silently; one from "power-saver" to
  // either, or to none, fires.
  if (was_low != low) power_changed_.fire();
}

void PowerState::on_properties_changed(const QString&, const QVariantMap& changed,
                                       const QStringList& invalidated) {
  if (auto it = changed.find(QStringLiteral("ActiveProfile")); it != changed.end()) {
    // The signal either carries the new value or merely names the property as invalidated, in
    // which case it has to be asked for.
    set_profile(it->toString());
  } else if (invalidated.contains(QStringLiteral("ActiveProfile"))) {
    read_profile_async();
  }
}

ThermalState PowerState::thermal_state() const { return read_thermal_state(thermal_root_); }

void PowerState::on_thermal_state_change(std::function<void()> callback) {
  thermal_changed_.store(std::move(callback));
  // A later registration replaces the callback but keeps the running timer and its last reading.
  if (thermal_poll_) return;
  // The starting value is read before the timer runs, so the first tick reports only a real
  // change.
  last_thermal_ = thermal_state();
  thermal_poll_ = new QTimer(this);
  connect(thermal_poll_, &QTimer::timeout, this, [this] {
    const ThermalState now = thermal_state();
    if (now == last_thermal_) return;
    last_thermal_ = now;
    thermal_changed_.fire();
  });
  // A change is noticed up to five seconds late, and one that reverts between two ticks is not
  // reported.
  thermal_poll_->start(kThermalPollMs);
}

}  // namespace tessarine::platform
