// The menu bar of the platform's windows, built from the menu descriptions.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/platform.hpp"

namespace tessarine::platform {

namespace {
// Holds the entry's index into menu_actions_. Only command entries get it, so code walking a
// menu's actions can tell commands from separators and submenus.
constexpr const char* kTagProperty = "tessarineMenuTag";
constexpr const char* kOsActionProperty = "tessarineOsAction";

// The system edit actions that a focused text field of any window (a file panel's included)
// carries out itself, before the application sees them.
const char* text_field_slot(OsAction action) {
  // QLineEdit, QTextEdit and QPlainTextEdit share these slot names, so one name can be invoked on
  // whichever has the focus. Null means that a text field does not take the action over and it
  // goes to the application.
  switch (action) {
    case OsAction::Cut:
      return "cut";
    case OsAction::Copy:
      return "copy";
    case OsAction::Paste:
      return "paste";
    case OsAction::SelectAll:
      return "selectAll";
    default:
      return nullptr;
  }
}

// Without a focused widget the casts all yield null, and so does this function.
QWidget* focused_text_field() {
  QWidget* w = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QPlainTextEdit*>(w))
    return w;
  return nullptr;
}

// Qt takes a single ampersand in a menu text as the mark of a keyboard mnemonic. Doubled, it is
// drawn as one: "Cut & Paste" is passed on as "Cut && Paste".
QString escape_mnemonics(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

// The lock must end before the bars are rebuilt, because build_menu_bar takes the same
// non-recursive mutex.
void Platform::set_menus(std::vector<MenuDesc> menus, MenuBindingsFor bindings) {
  {
    std::lock_guard<std::mutex> lock(menus_mutex_);
    menus_ = std::move(menus);
    bindings_ = std::move(bindings);
  }
  // Windows destroyed since the last call are dropped first, as the loop below hands each
  // remaining pointer to build_menu_bar, which uses it unchecked.
  std::erase_if(menu_windows_, [](const QPointer<QMainWindow>& w) { return w.isNull(); });
  // Every bar is built anew below, so the entries of the old bars need no tag any more.
  menu_actions_.clear();
  // Tags run on across the windows: with three commands per bar, the first window gets tags 0 to 2
  // and the second 3 to 5.
  for (auto& window : menu_windows_) build_menu_bar(window.data());
}

std::optional<std::vector<MenuDesc>> Platform::get_menus() const {
  std::lock_guard<std::mutex> lock(menus_mutex_);
  return menus_;
}

// A window attached before the first set_menus gets no bar yet, but it is remembered and receives
// one from that call.
void Platform::attach_menu_bar(QMainWindow* window) {
  menu_windows_.emplace_back(window);
  build_menu_bar(window);
}

void Platform::fire_menu_item(size_t tag) {
  if (tag >= menu_actions_.size()) return;
  menu_command_.fire(menu_actions_[tag]);
}

// An unknown tag, or a validation callback that yields no value, counts as disabled.
bool Platform::validate_menu_item(size_t tag) {
  if (tag >= menu_actions_.size()) return false;
  return validate_menu_command_.fire(menu_actions_[tag]).value_or(false);
}

void Platform::build_menu_bar(QMainWindow* window) {
  std::vector<MenuDesc> menus;
  MenuBindingsFor bindings;
  {
    // Copies are taken so that `bindings` is later called without the lock held.
    std::lock_guard<std::mutex> lock(menus_mutex_);
    if (!menus_) return;
    menus = *menus_;
    bindings = bindings_;
  }
  auto* bar = new QMenuBar(window);

  // A std::function rather than a plain lambda, because it calls itself for the entries of a
  // submenu, to any depth.
  std::function<void(QMenu*, const MenuItemDesc&)> add_item = [&](QMenu* menu,
                                                                  const MenuItemDesc& item) {
    switch (item.kind) {
      case MenuItemDesc::Kind::Separator:
        menu->addSeparator();
        return;
      case MenuItemDesc::Kind::Services:
        // The desktop has no services menu; the entry stays, empty and greyed.
        menu->addMenu(escape_mnemonics(item.name))->setEnabled(false);
        return;
      case MenuItemDesc::Kind::Submenu: {
        QMenu* sub = menu->addMenu(escape_mnemonics(item.name));
        sub->setEnabled(!item.disabled);
        for (const auto& child : item.items) add_item(sub, child);
        return;
      }
      case MenuItemDesc::Kind::Command: {
        QString text = escape_mnemonics(item.name);
        if (bindings) {
          // Shown only: the keymap, not the menu, dispatches the keys.
          if (auto keys = menu_keystroke(bindings(item.action))) {
            // Qt draws what follows the tab in the menu's shortcut column.
            text += QLatin1Char('\t') + QKeySequence(*keys).toString(QKeySequence::NativeText);
          }
        }
        QAction* action = menu->addAction(text);
        action->setCheckable(item.ticked);
        action->setChecked(item.ticked);
        action->setEnabled(!item.disabled);
        // The tag is read before the push, so it equals the position the action number is about to
        // take.
        size_t tag = menu_actions_.size();
        menu_actions_.push_back(item.action);
        action->setProperty(kTagProperty, QVariant::fromValue<qulonglong>(tag));
        if (item.os_action)
          action->setProperty(kOsActionProperty, static_cast<int>(*item.os_action));
        std::optional<OsAction> os = item.os_action;
        // A focused text field comes first for the edit actions. After its slot ran the handler
        // returns, so that the application does not carry out the same cut or paste as well.
        connect(action, &QAction::triggered, this, [this, tag, os] {
          if (os) {
            if (const char* slot = text_field_slot(*os)) {
              if (QWidget* field = focused_text_field()) {
                QMetaObject::invokeMethod(field, slot);
                return;
              }
            }
          }
          fire_menu_item(tag);
        });
        return;
      }
    }
  };

  for (const auto& desc : menus) {
    QMenu* menu = bar->addMenu(escape_mnemonics(desc.name));
    menu->setEnabled(!desc.disabled);
    for (const auto& item : desc.items) add_item(menu, item);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      // Fired before the entries are validated, so that the answers below reflect whatever the
      // callback updated.
      will_open_menu_.fire();
      for (QAction* action : menu->actions()) {
        QVariant tag = action->property(kTagProperty);
        if (!tag.isValid()) continue;
        QVariant os = action->property(kOsActionProperty);
        // An edit action that a focused field can carry out is enabled without asking the
        // application. For other commands the application's answer replaces the enabled state set
        // when the bar was built.
        bool by_field = os.isValid() && text_field_slot(static_cast<OsAction>(os.toInt())) &&
                        focused_text_field();
        action->setEnabled(by_field || validate_menu_item(tag.toULongLong()));
      }
    });
  }
  window->setMenuBar(bar);  // the previous bar is deleted
}

}  // namespace tessarine::platform
