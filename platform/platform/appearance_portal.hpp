#pragma once
// The desktop's colour scheme, read from the settings portal
// (org.freedesktop.appearance color-scheme) and followed while the application runs.

#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <optional>

namespace tessarine::platform {

class AppearancePortal : public QObject {
  Q_OBJECT
 public:
  enum class Scheme { NoPreference = 0, Dark = 1, Light = 2 };

  explicit AppearancePortal(QObject* parent = nullptr);

  // None when no portal answers.
  std::optional<Scheme> scheme() const { return scheme_; }

  // The portal's value for color-scheme as it arrives in a reply or a change signal (a number,
  // possibly wrapped in variants); none when it is not a number of the three.
  static std::optional<Scheme> scheme_from(const QVariant& value);

 signals:
  void changed();

 private slots:
  void on_setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

 private:
  std::optional<Scheme> scheme_;
};

}  // namespace tessarine::platform
