#pragma once
// The command dispatcher: the one application-level key filter that turns key presses into
// commands through the keymap, and the place where views and the application register their
// command handlers. A command goes to the widgets on the focus path, deepest first, then to the
// application-level handlers; a key is consumed only when a handler ran.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "commands/command.hpp"
#include "commands/keymap.hpp"

class QWidget;

namespace tessarine::app {

class Dispatcher : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void()>;

  explicit Dispatcher(const Keymap& keymap, QObject* parent = nullptr);

  // Installs the key filter on the application.
  void install();

  // A handler of `element`; it lives as long as the element. A later handler of the same
  // command on the same element replaces the earlier one.
  void on(QWidget* element, Command command, Handler handler);
  void off(QWidget* element, Command command);
  // An application-level handler: runs whatever has the focus, after the elements' handlers.
  void on_app(Command command, Handler handler);

  // Sends `command` along the current focus path; true when a handler ran.
  bool dispatch(Command command);
  // Whether `dispatch` would find a handler now.
  bool is_available(Command command) const;

  // Handles one key press as the filter does; true when a handler ran (the key is consumed).
  // The keystrokes the key stands for are tried in order; a later one only when no binding of
  // an earlier one ran.
  bool handle_key(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                  quint32 native_scan_code = 0);

  const Keymap& keymap() const { return keymap_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ElementHandler {
    QPointer<QWidget> element;
    Command command;
    Handler handler;
  };
  struct AppHandler {
    Command command;
    Handler handler;
  };

  const Handler* find_element_handler(QWidget* element, Command command) const;
  bool run(Command command, bool execute);
  void forget(QObject* element);

  const Keymap& keymap_;
  std::vector<ElementHandler> element_handlers_;
  std::vector<AppHandler> app_handlers_;
};

}  // namespace tessarine::app
