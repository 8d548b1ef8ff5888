#pragma once
// The active keyboard layout as the desktop has it: its id (the XKB layout name, such as "fr" or
// "de") and its readable name ("French"), read through xkbcommon from the X server's keyboard,
// and a notification when the user switches the layout or the keymap is replaced (setxkbmap, the
// desktop's layout switcher). Where there is no X11 connection (Wayland, offscreen) both texts are
// empty and no change is reported; shortcuts do not depend on it, they match by key position.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace tessarine::platform {

struct KeyboardLayout {
  QString id;
  QString name;

  bool operator==(const KeyboardLayout&) const = default;
};

// The layout in effect now: empty texts without an X11 keyboard.
KeyboardLayout current_keyboard_layout();

// The layout at `index` of an _XKB_RULES_NAMES layout list ("us,ru" and 1 give "ru"); empty past
// its end.
QString layout_id_at(const QString& layouts, uint32_t index);

// Watches the X server's keyboard events on the application's own connection and Qt's
// layout-change event; `changed` is called once per actual change of id or name.
class KeyboardLayoutWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  explicit KeyboardLayoutWatch(std::function<void(const KeyboardLayout&)> changed,
                               QObject* parent = nullptr);
  ~KeyboardLayoutWatch() override;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the layout again in a later turn: one keymap change brings several events.
  void schedule_check();
  void check();

  std::function<void(const KeyboardLayout&)> changed_;
  KeyboardLayout layout_;
  int xkb_first_event_ = -1;
  uint8_t group_ = 0;      // the keyboard group of the last state event
  bool baseline_ = false;  // `layout_` has been read
  bool check_pending_ = false;
};

}  // namespace tessarine::platform
