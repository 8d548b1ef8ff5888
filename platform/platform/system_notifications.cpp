/*
 * Posts, replaces and withdraws desktop notifications over D-Bus and turns the server's signals
 * into answers for the caller. Each public call first runs start(), which looks for a server once
 * and subscribes to its signals. Two maps translate between the caller's identifiers and the
 * server's ids; they are filled when the reply to a post arrives and cleared on withdrawal or on
 * the closed signal. Until that reply comes, pending_ holds the identifier and collects further
 * commands for it.
 */
#include "platform/system_notifications.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPromise>

#include "platform/session_bus.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {

constexpr std::string_view kTarget = "platform::system_notifications";
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Shared because QPromise can only be moved, while the closures that hold it are stored in
// std::function, which needs them copyable.
std::shared_ptr<QPromise<void>> started_promise() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  return promise;
}

QFuture<void> finished_future() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

// Uses blocking calls to the bus itself, not to the notification server; start() makes them at
// most once per object. A failed name query yields false and leads on to the list of activatable
// services.
bool server_present(QDBusConnection& bus) {
  QDBusConnectionInterface* names = bus.interface();
  if (!names) return false;
  if (names->isServiceRegistered(kService).value()) return true;
  // A server the bus starts on the first call counts too.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
  QDBusReply<QStringList> activatable = bus.call(call);
  return activatable.isValid() && activatable.value().contains(kService);
}

}  // namespace

struct SystemNotifications::Pending {
  // Commands for the same identifier sent while the post was on its way, in order.
  std::vector<std::function<void()>> after;
};

// The key "default" gives a response without an action, meaning a click on the notification
// itself; a key such as "open" is passed on as the action.
NotificationResponse response_for(const QString& identifier, const QString& action_key) {
  NotificationResponse response{identifier, std::nullopt};
  if (action_key != QLatin1String(kDefaultActionKey)) response.action = action_key;
  return response;
}

QStringList action_list_for(const SystemNotification& notification) {
  // The default action has no button of its own; servers invoke it when the notification
  // itself is clicked.
  QStringList list{QString::fromLatin1(kDefaultActionKey), QString()};
  for (const auto& [key, title] : notification.actions) list << key << title;
  return list;
}

SystemNotifications::SystemNotifications(QObject* parent) : QObject(parent) {}

SystemNotifications::~SystemNotifications() = default;

bool SystemNotifications::available() {
  start();
  return available_;
}

void SystemNotifications::start() {
  // One attempt per object: if no server is found now, available_ stays false even if one appears
  // later.
  if (std::exchange(started_, true)) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!session_bus_present() || !bus.isConnected() || !server_present(bus)) {
    log::info(kTarget, "system notifications disabled: no session bus or no notification server");
    return;
  }
  available_ = true;
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(on_action_invoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(on_notification_closed(uint, uint)));
}

void SystemNotifications::show(const SystemNotification& notification) {
  start();
  if (!available_) return;
  const QString identifier = notification.identifier;
  if (auto it = pending_.find(identifier); it != pending_.end()) {
    // The earlier post's server id is needed to replace it.
    it->second->after.push_back([this, notification] { show(notification); });
    return;
  }
  // In this protocol 0 asks for a new notification, while the id of an earlier one has the server
  // replace it.
  uint replaces = 0;
  if (auto it = server_id_of_.find(identifier); it != server_id_of_.end()) replaces = it->second;
  QVariantMap hints;
  if (!QGuiApplication::desktopFileName().isEmpty()) {
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The arguments follow the fixed order of Notify. The empty string is the icon, and the final -1
  // leaves the display time to the server.
  call << QGuiApplication::applicationDisplayName() << replaces << QString() << notification.title
       << notification.body << action_list_for(notification) << hints << -1;
  // Registered before the reply can be handled, so that a second show() for this identifier waits
  // instead of posting without the id.
  pending_[identifier] = std::make_unique<Pending>();
  // The watcher is a child of this object, so no reply is handled after the object is gone.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, identifier](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) {
              log::warn(kTarget, "failed to deliver system notification: {}",
                        reply.error().message().toStdString());
            } else {
              posted(identifier, reply.value());
            }
            // Runs after a failed post as well; otherwise the waiting commands, and the futures of
            // withdrawals among them, would be left hanging.
            auto it = pending_.find(identifier);
            if (it == pending_.end()) return;
            // The entry is taken out before its commands run, because a waiting show() registers a
            // new one under the same identifier, and erasing afterwards would remove that one.
            std::unique_ptr<Pending> pending = std::move(it->second);
            pending_.erase(it);
            for (auto& next : pending->after) next();
          });
}

void SystemNotifications::posted(const QString& identifier, uint id) {
  // The server may answer a replacement with a new id. If 7 becomes 9, the entry for 7 is removed
  // so that late signals for it no longer lead to this identifier.
  if (auto old = server_id_of_.find(identifier); old != server_id_of_.end() && old->second != id) {
    identifier_of_.erase(old->second);
  }
  server_id_of_[identifier] = id;
  identifier_of_[id] = identifier;
  log::debug(kTarget, "posted notification {} as {}", identifier.toStdString(), id);
}

QFuture<void> SystemNotifications::remove(const QString& identifier) {
  start();
  if (!available_) return finished_future();
  auto done = started_promise();
  QFuture<void> future = done->future();
  auto withdraw = [this, identifier, done] {
    auto it = server_id_of_.find(identifier);
    if (it == server_id_of_.end()) {
      done->finish();
      return;
    }
    // Copied first, since erasing the entry invalidates the iterator. Both maps are cleared before
    // the server is asked, so its closed signal for this id finds nothing left to do.
    const uint id = it->second;
    server_id_of_.erase(it);
    identifier_of_.erase(id);
    close_on_server(id, done);
  };
  if (auto it = pending_.find(identifier); it != pending_.end()) {
    it->second->after.push_back(std::move(withdraw));
  } else {
    withdraw();
  }
  return future;
}

void SystemNotifications::close_on_server(uint id, std::shared_ptr<QPromise<void>> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("CloseNotification"));
  call << id;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  // The watcher finishes on a reply and on an error alike, so the caller's future completes in
  // both cases.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    // A notification the user already dismissed is no error worth a record.
    done->finish();
  });
}

void SystemNotifications::on_response(std::function<void(NotificationResponse)> callback) {
  // Started here too, so that the signals are subscribed even if nothing has been posted through
  // this object yet.
  start();
  response_.store(std::move(callback));
}

void SystemNotifications::on_action_invoked(uint id, const QString& action_key) {
  auto it = identifier_of_.find(id);
  // The id must still be in the map: an action reported after the closed signal or after a
  // withdrawal is ignored as well.
  if (it == identifier_of_.end()) return;  // another program's notification
  response_.fire(response_for(it->second, action_key));
}

void SystemNotifications::on_notification_closed(uint id, uint) {
  auto it = identifier_of_.find(id);
  if (it == identifier_of_.end()) return;
  // The identifier is read through the iterator, so this map must be cleared before the iterator's
  // own entry is erased.
  server_id_of_.erase(it->second);
  identifier_of_.erase(it);
}

}  // namespace tessarine::platform
