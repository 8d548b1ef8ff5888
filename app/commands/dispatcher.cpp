/*
 * Turns key presses into commands and runs the first handler that takes them. The event filter
 * passes a key to handle_key, which asks the keymap for candidate bindings and sends their
 * commands through dispatch to run. Callers can also enter at dispatch directly, and is_available
 * makes the same walk without executing anything. All routes share the two handler lists, which
 * handlers themselves may change while a command is running.
 */
#include "commands/dispatcher.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "commands/key_context.hpp"
#include "commands/key_event.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::app {

namespace {
constexpr std::string_view kTarget = "Tessarine::commands";

// The slot of a text input that carries out one of the kit's input commands.
const char* input_slot(Command command) {
  switch (command) {
    case Command::InputUndo:
      return "undo";
    case Command::InputRedo:
      return "redo";
    case Command::InputCut:
      return "cut";
    case Command::InputCopy:
      return "copy";
    case Command::InputPaste:
      return "paste";
    case Command::InputSelectAll:
      return "selectAll";
    default:
      return nullptr;
  }
}

// The check is made at run time because text inputs differ: a QAbstractSpinBox has selectAll() but
// no copy() slot, so InputCopy on it moves on to the registered handlers.
bool has_slot(QWidget* widget, const char* slot) {
  const QMetaObject* meta = widget->metaObject();
  return meta->indexOfMethod(
             QMetaObject::normalizedSignature((std::string(slot) + "()").c_str())) >= 0;
}
}  // namespace

Dispatcher::Dispatcher(const Keymap& keymap, QObject* parent) : QObject(parent), keymap_(keymap) {}

// A filter on the application object sees the events of every object in its thread, which is why
// eventFilter narrows them down first.
void Dispatcher::install() { qApp->installEventFilter(this); }

void Dispatcher::on(QWidget* element, Command command, Handler handler) {
  for (auto& h : element_handlers_) {
    if (h.element == element && h.command == command) {
      h.handler = std::move(handler);
      return;
    }
  }
  // This must be computed before the push_back below, which would make it true every time. It
  // keeps an element with several handlers from being connected to forget once per handler.
  bool known = std::any_of(element_handlers_.begin(), element_handlers_.end(),
                           [&](const ElementHandler& h) { return h.element == element; });
  element_handlers_.push_back({element, command, std::move(handler)});
  if (!known) connect(element, &QObject::destroyed, this, &Dispatcher::forget);
}

void Dispatcher::off(QWidget* element, Command command) {
  std::erase_if(element_handlers_, [&](const ElementHandler& h) {
    return h.element.data() == element && h.command == command;
  });
}

// Unlike on(), this keeps earlier handlers of the same command. The search runs from the back, so
// the latest registration is the one that runs.
void Dispatcher::on_app(Command command, Handler handler) {
  app_handlers_.push_back({command, std::move(handler)});
}

// Qt clears QPointers before it emits destroyed, so the null test is what finds the entries of the
// dying element.
void Dispatcher::forget(QObject* element) {
  std::erase_if(element_handlers_, [&](const ElementHandler& h) {
    return h.element.isNull() || h.element.data() == element;
  });
}

const Dispatcher::Handler* Dispatcher::find_element_handler(QWidget* element,
                                                            Command command) const {
  for (const auto& h : element_handlers_) {
    if (h.element.data() == element && h.command == command) return &h.handler;
  }
  return nullptr;
}

// Stops at the first taker, deepest widget first. With `execute` false it gives the same answer
// but calls nothing.
bool Dispatcher::run(Command command, bool execute) {
  QWidget* focus = current_focus();
  std::vector<QWidget*> path = focus_path(focus);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    QWidget* element = *it;
    // Only the focused widget's own slots are used, and they come before a handler registered on
    // that same widget.
    if (element == focus && is_text_input(element)) {
      if (const char* slot = input_slot(command); slot && has_slot(element, slot)) {
        if (execute) QMetaObject::invokeMethod(element, slot);
        return true;
      }
    }
    if (const Handler* handler = find_element_handler(element, command)) {
      if (execute) {
        Handler copy = *handler;  // the handler may register or remove handlers
        copy();
      }
      return true;
    }
  }
  for (auto it = app_handlers_.rbegin(); it != app_handlers_.rend(); ++it) {
    if (it->command == command) {
      if (execute) {
        Handler copy = it->handler;
        copy();
      }
      return true;
    }
  }
  return false;
}

bool Dispatcher::dispatch(Command command) {
  bool handled = run(command, true);
  if (handled) log::debug(kTarget, "dispatched {}", command_name(command));
  return handled;
}

// The cast is sound because run changes no member itself and calls no handler when `execute` is
// false.
bool Dispatcher::is_available(Command command) const {
  return const_cast<Dispatcher*>(this)->run(command, false);
}

bool Dispatcher::handle_key(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                            quint32 native_scan_code) {
  auto keystrokes = keystrokes_from_key(key, modifiers, text, native_scan_code);
  if (keystrokes.empty()) return false;
  auto contexts = context_path(focus_path(current_focus()));
  for (const Keystroke& keystroke : keystrokes) {
    // Each keystroke is matched alone, so any binding of the first is tried before those of the
    // second, whatever their depths. A binding whose command finds no handler is passed over:
    // "cmd-e" in the note editor falls back to ExportBoard if nothing handles FormatCode.
    for (const KeyBinding* binding : keymap_.match({keystroke}, contexts)) {
      // The focused input's own editing key: it handles the key itself.
      if (!binding->command) return false;
      if (dispatch(*binding->command)) return true;
    }
  }
  return false;
}

// Returning false lets Qt deliver the event as usual; true consumes it.
bool Dispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  // Key events travel from the focused widget to its parents; act on the first delivery only.
  if (!watched->isWidgetType() || watched != current_focus()) return false;
  // An open popup menu navigates with the keys itself.
  if (QApplication::activePopupWidget()) return false;
  auto* key_event = static_cast<QKeyEvent*>(event);
  return handle_key(key_event->key(), key_event->modifiers(), key_event->text(),
                    key_event->nativeScanCode());
}

}  // namespace tessarine::app
