/*
 * Finds the active keyboard layout on X11 and reports changes to it. Native XKB events and Qt's
 * own layout event both lead to schedule_check, which merges them into one later check; that reads
 * the layout afresh and calls the callback if it differs from the stored one. The first reading is
 * delayed and silent, and serves as the baseline for comparison. Without an X11 connection the
 * layout reads as empty.
 */
#include "platform/keyboard_layout.hpp"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
constexpr std::string_view kTarget = "platform::keyboard";

// XKB event kinds and the state event's group byte, from the X keyboard extension's protocol
// (its C header does not compile as C++).
constexpr uint8_t kNewKeyboardNotify = 0;
constexpr uint8_t kMapNotify = 1;
constexpr uint8_t kStateNotify = 2;
constexpr size_t kStateGroupOffset = 13;
constexpr int kBaselineDelayMs = 1500;

// Null without an application object or when Qt runs on another platform than X11. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* x11_connection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The root window's _XKB_RULES_NAMES: rules, model, layouts, variants, options, NUL-separated.
QString rules_layouts(xcb_connection_t* conn) {
  static constexpr char kAtom[] = "_XKB_RULES_NAMES";
  // The 1 asks for the atom only if it exists, so a server without it answers NONE instead of
  // creating it. The length leaves out the terminating NUL. Replies are allocated by xcb and
  // released with free.
  auto atom_reply = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>(
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 1, sizeof kAtom - 1, kAtom), nullptr),
      &std::free);
  if (!atom_reply || atom_reply->atom == XCB_ATOM_NONE) return {};
  const xcb_setup_t* setup = xcb_get_setup(conn);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return {};
  // The length limit counts four-byte units, so up to 4096 bytes are read.
  auto reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>(
      xcb_get_property_reply(
          conn,
          xcb_get_property(conn, 0, screens.data->root, atom_reply->atom, XCB_ATOM_STRING, 0, 1024),
          nullptr),
      &std::free);
  if (!reply || reply->format != 8) return {};
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const int size = xcb_get_property_value_length(reply.get());
  // For example, "evdev\0pc105\0us,de\0" splits so that field 2 is "us,de". Empty fields are kept,
  // which holds the layouts at that index even when the model is empty.
  QList<QByteArray> fields = QByteArray(data, size).split('\0');
  return fields.size() > 2 ? QString::fromUtf8(fields[2]) : QString();
}

// Must succeed on the connection before the other xkb_x11 calls are used. The server assigns the
// event base at run time; `first_event` is left untouched on failure.
bool setup_xkb(xcb_connection_t* conn, int* first_event) {
  uint8_t event_base = 0;
  uint8_t error_base = 0;
  if (!xkb_x11_setup_xkb_extension(
          conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &event_base, &error_base)) {
    return false;
  }
  if (first_event) *first_event = event_base;
  return true;
}
}  // namespace

// For "us, de", index 1 gives "de" and index 2 an empty string.
QString layout_id_at(const QString& layouts, uint32_t index) {
  QStringList list = layouts.split(QLatin1Char(','));
  return index < static_cast<uint32_t>(list.size()) ? list[index].trimmed() : QString();
}

KeyboardLayout current_keyboard_layout() {
  xcb_connection_t* conn = x11_connection();
  if (!conn || !setup_xkb(conn, nullptr)) return {};
  // The keymap comes from the server, so the context needs no include paths to search for files.
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
  if (!context) return {};
  const int32_t device = xkb_x11_get_core_keyboard_device_id(conn);
  if (device < 0) return {};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_x11_keymap_new_from_device(context.get(), conn, device, XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap) return {};
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(
      xkb_x11_state_new_from_device(keymap.get(), conn, device), &xkb_state_unref);
  if (!state) return {};
  xkb_layout_index_t active = 0;
  // The call gives a negative value for an error, hence the comparison with 0. If no layout is
  // found active, the first one stands.
  for (xkb_layout_index_t i = 0; i < xkb_keymap_num_layouts(keymap.get()); ++i) {
    if (xkb_state_layout_index_is_active(state.get(), i, XKB_STATE_LAYOUT_EFFECTIVE) > 0) {
      active = i;
      break;
    }
  }
  KeyboardLayout out;
  if (const char* name = xkb_keymap_layout_get_name(keymap.get(), active)) {
    out.name = QString::fromUtf8(name);
  }
  // The name comes from the compiled keymap and the id from the root window's property, matched by
  // index alone. Either can be empty while the other is set.
  out.id = layout_id_at(rules_layouts(conn), active);
  return out;
}

KeyboardLayoutWatch::KeyboardLayoutWatch(std::function<void(const KeyboardLayout&)> changed,
                                         QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
  xcb_connection_t* conn = x11_connection();
  if (conn && setup_xkb(conn, &xkb_first_event_)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Reading the keymap takes several round trips to the server: not while the window opens.
    QTimer::singleShot(kBaselineDelayMs, this, [this] {
      // An event may have triggered a check before the delay ran out; that reading is already the
      // baseline.
      if (baseline_) return;
      layout_ = current_keyboard_layout();
      baseline_ = true;
      log::debug(kTarget, "keyboard layout: {} ({})", layout_.name.toStdString(),
                 layout_.id.toStdString());
    });
  }
  // Qt's layout event is watched even when XKB could not be set up.
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KeyboardLayoutWatch::~KeyboardLayoutWatch() {
  if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool KeyboardLayoutWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  // The message may be read as an xcb event only when the type says so.
  if (xkb_first_event_ < 0 || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client and is masked off before comparing. All XKB
  // events share this one response type.
  if ((event->response_type & 0x7f) != xkb_first_event_) return false;
  // Every XKB event carries its kind in the byte after the response type.
  const auto* bytes = reinterpret_cast<const uint8_t*>(event);
  const uint8_t kind = bytes[1];
  if (kind == kNewKeyboardNotify || kind == kMapNotify) {
    schedule_check();
  } else if (kind == kStateNotify && bytes[kStateGroupOffset] != group_) {
    // Modifier presses send state events too; only a switch of the group is a layout change.
    group_ = bytes[kStateGroupOffset];
    schedule_check();
  }
  return false;  // Qt's own keyboard needs the same events
}

bool KeyboardLayoutWatch::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::KeyboardLayoutChange) schedule_check();
  return false;
}

// A burst of events gives one check, run after the filter has returned, so the server round trips
// do not happen inside event delivery. The flag is cleared before the check, so an event arriving
// during it schedules another.
void KeyboardLayoutWatch::schedule_check() {
  if (check_pending_) return;
  check_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    check_pending_ = false;
    check();
  });
}

void KeyboardLayoutWatch::check() {
  KeyboardLayout now = current_keyboard_layout();
  // Without a baseline yet, the event itself says the keymap changed.
  if (baseline_ && now == layout_) return;
  baseline_ = true;
  // Stored before the callback runs, so a further check compares against the layout just reported.
  layout_ = std::move(now);
  log::debug(kTarget, "keyboard layout changed: {} ({})", layout_.name.toStdString(),
             layout_.id.toStdString());
  if (changed_) changed_(layout_);
}

}  // namespace tessarine::platform
