#pragma once
// The desktop's notifications (org.freedesktop.Notifications on the session bus): posting with
// action buttons, withdrawing, and the user's answers. Calls go out asynchronously and are
// answered in later turns of the event loop, so the caller never waits on the notification
// server. The server numbers notifications itself; the caller names them with identifiers of
// its own, and this object keeps the one mapped to the other.
//
// Without a session bus or a notification server, notifications are off for the rest of the
// process: posts are dropped, withdrawals finish at once and no answer ever arrives.

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/callback_slot.hpp"

class QDBusPendingCallWatcher;
template <typename T>
class QPromise;

namespace tessarine::platform {

struct SystemNotification {
  QString identifier;  // the caller's name for it: used to withdraw it and in answers
  QString title;
  QString body;
  std::vector<std::pair<QString, QString>> actions;  // (action identifier, button title)
};

struct NotificationResponse {
  QString identifier;
  std::optional<QString> action;  // none: the notification itself was clicked
};

// The action key the server reports when the notification itself is clicked.
inline constexpr const char* kDefaultActionKey = "default";

// The answer for the server's report of `action_key` on the notification `identifier`.
NotificationResponse response_for(const QString& identifier, const QString& action_key);

// The server's action list: the default action first, then each button as key and title.
QStringList action_list_for(const SystemNotification& notification);

class SystemNotifications : public QObject {
  Q_OBJECT
 public:
  explicit SystemNotifications(QObject* parent = nullptr);
  ~SystemNotifications() override;

  // Posts the notification; one already posted under the same identifier is replaced.
  void show(const SystemNotification& notification);
  // Withdraws the notification, shown or still being posted. The future finishes when the
  // server has handled it (at once when there is nothing to withdraw or no server).
  QFuture<void> remove(const QString& identifier);
  // Answers arrive on the main thread; answers that come before a callback is stored are lost.
  void on_response(std::function<void(NotificationResponse)> callback);

  // Whether a server was found (starts the service when not yet tried).
  bool available();

 private slots:
  void on_action_invoked(uint id, const QString& action_key);
  void on_notification_closed(uint id, uint reason);

 private:
  struct Pending;  // a post whose server id has not come back yet

  void start();
  void posted(const QString& identifier, uint id);
  void close_on_server(uint id, std::shared_ptr<QPromise<void>> done);

  bool started_ = false;
  bool available_ = false;
  std::map<uint, QString> identifier_of_;  // server id → the caller's identifier
  std::map<QString, uint> server_id_of_;   // the caller's identifier → server id
  std::map<QString, std::unique_ptr<Pending>> pending_;
  CallbackSlot<void(NotificationResponse)> response_;
};

}  // namespace tessarine::platform
