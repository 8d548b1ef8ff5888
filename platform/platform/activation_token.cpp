/*
 * Spends a launcher's startup token on raising a window, with raw xcb messages on X11 and through
 * Qt alone elsewhere. bring_forward restores the window first, then branches on whether Qt hands
 * out an X11 connection. With one, it ends the launch feedback, lets Qt activate the window, sends
 * its own activation request with the time parsed from the token, and flushes. Without one, the
 * token may go into the environment before Qt's request. Atoms are asked for again on each use, so
 * nothing about the X server is cached.
 */
#include "platform/activation_token.hpp"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>

#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
constexpr std::string_view kTarget = "platform::activation";

xcb_connection_t* x11_connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* conn, const char* name) {
  // xcb allocates the reply with malloc and leaves it to the caller, hence the free deleter. The 0
  // passed to xcb_intern_atom lets the server create a missing atom, so XCB_ATOM_NONE here means
  // the request itself failed.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t root_window(xcb_connection_t* conn) {
  // Takes the first screen of the connection; a remaining count of 0 means there is none, and its
  // data must not be read.
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The startup-notification "remove" message, in 20-byte pieces as the protocol sends it: ends
// the launcher's busy feedback for the start that led here.
void end_launch_feedback(xcb_connection_t* conn, xcb_window_t root, const QString& startup_id) {
  QByteArray message = "remove: ID=\"";
  for (char c : startup_id.toUtf8()) {
    // Quotes and backslashes are escaped because the id stands in quotes: a"b is sent as
    // ID="a\"b".
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  message += "\"";
  // The terminating zero is part of the message: size() counts it, so it is sent and marks the end
  // for the receiver.
  message += '\0';
  const xcb_atom_t begin = atom(conn, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atom(conn, "_NET_STARTUP_INFO");
  if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
  // A message of 45 bytes goes out in pieces at 0, 20 and 40. The last copies only 5 bytes, and
  // the rest of its data stays zero from the event's initialisation.
  for (qsizetype at = 0; at < message.size(); at += 20) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = root;
    event.type = at == 0 ? begin : more;
    std::memcpy(event.data.data8, message.constData() + at,
                std::min<qsizetype>(20, message.size() - at));
    xcb_send_event(conn, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
  }
}

// _NET_ACTIVE_WINDOW from an application (source 1) with the launcher's time: what EWMH window
// managers weigh against focus stealing.
void request_active(xcb_connection_t* conn, xcb_window_t root, xcb_window_t window, uint32_t time) {
  const xcb_atom_t active = atom(conn, "_NET_ACTIVE_WINDOW");
  if (active == XCB_ATOM_NONE) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = active;
  event.data.data32[0] = 1;
  event.data.data32[1] = time;
  event.data.data32[2] = XCB_WINDOW_NONE;
  // These two masks on the root window are the ones a window manager selects, so the request
  // reaches it rather than the window itself.
  xcb_send_event(conn, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}
}  // namespace

QString launch_activation_token() {
  QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
  if (token.isEmpty()) token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
  return token;
}

std::optional<uint32_t> startup_id_time(const QString& startup_id) {
  static const QRegularExpression kTime(QStringLiteral("_TIME([0-9]+)$"));
  auto match = kTime.match(startup_id);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  // The digits may exceed 32 bits; toUInt then clears ok and the id counts as having no time.
  // "host_TIME12345" gives 12345.
  const uint32_t time = match.captured(1).toUInt(&ok);
  return ok ? std::optional<uint32_t>(time) : std::nullopt;
}

void bring_forward(QWidget* window, const QString& token) {
  if (!window) return;
  // Minimised or hidden: back to the state it had before, maximised or full screen included.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  if (!window->isVisible()) window->show();
  window->raise();
  xcb_connection_t* conn = x11_connection();
  if (!conn) {
    // Wayland's activation takes the token from this variable at the next activation request.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    }
    window->activateWindow();
    return;
  }
  const xcb_window_t root = root_window(conn);
  if (!token.isEmpty()) end_launch_feedback(conn, root, token);
  window->activateWindow();
  // winId() creates the native window if it does not exist yet. Without a time in the token,
  // XCB_CURRENT_TIME is sent in its place.
  request_active(conn, root, static_cast<xcb_window_t>(window->winId()),
                 startup_id_time(token).value_or(XCB_CURRENT_TIME));
  // xcb only queues the messages above; without the flush they could wait until something else
  // writes to the connection.
  xcb_flush(conn);
  log::debug(kTarget, "brought forward, {}",
             token.isEmpty() ? "without a launcher's token" : "with the launcher's token");
}

}  // namespace tessarine::platform
