#pragma once
// The machine's power state for the application: low-power mode (power-profiles-daemon's
// "power-saver" profile, on the system bus) and the thermal state (the kernel's thermal
// zones), each with a change callback called on the main thread. Without the daemon the
// machine is not in low-power mode; without thermal zones it is nominal.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/callback_slot.hpp"
#include "platform/thermal_state.hpp"

class QDBusServiceWatcher;
class QTimer;

namespace tessarine::platform {

class PowerState : public QObject {
  Q_OBJECT
 public:
  explicit PowerState(std::filesystem::path thermal_root = "/sys/class/thermal",
                      QObject* parent = nullptr);
  ~PowerState() override;

  bool is_low_power_mode();
  // Replaces the callback told when low-power mode may have changed.
  void on_power_state_change(std::function<void()> callback);

  ThermalState thermal_state() const;
  // Replaces the callback told when the thermal state changed (the zones are looked at every
  // few seconds while one is stored).
  void on_thermal_state_change(std::function<void()> callback);

 private slots:
  void on_properties_changed(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

 private:
  void watch_profiles();
  void read_profile_async();
  void set_profile(const QString& profile);

  std::filesystem::path thermal_root_;
  bool watching_ = false;
  std::optional<QString> profile_;  // the daemon's active profile; none without the daemon
  QDBusServiceWatcher* owners_ = nullptr;
  QTimer* thermal_poll_ = nullptr;
  ThermalState last_thermal_ = ThermalState::Nominal;
  CallbackSlot<void()> power_changed_;
  CallbackSlot<void()> thermal_changed_;
};

}  // namespace tessarine::platform
