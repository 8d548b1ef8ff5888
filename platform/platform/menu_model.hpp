#pragma once
// Menus as plain descriptions, the way the application hands them to the platform, and the
// choice of the keystroke a command entry shows.

#include <QKeyCombination>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarine::platform {

// The system's standard edit actions that an entry may carry.
enum class OsAction { Cut, Copy, Paste, SelectAll, Undo, Redo };

struct MenuItemDesc {
  enum class Kind { Separator, Submenu, Services, Command };
  Kind kind = Kind::Separator;
  QString name;
  int action = -1;  // the application's command, for command entries
  std::optional<OsAction> os_action;
  bool ticked = false;
  bool disabled = false;
  std::vector<MenuItemDesc> items;  // a submenu's entries

  static MenuItemDesc separator() { return {}; }
  static MenuItemDesc services(QString name) {
    MenuItemDesc d;
    d.kind = Kind::Services;
    d.name = std::move(name);
    return d;
  }
  static MenuItemDesc command(QString name, int action, std::optional<OsAction> os = std::nullopt) {
    MenuItemDesc d;
    d.kind = Kind::Command;
    d.name = std::move(name);
    d.action = action;
    d.os_action = os;
    return d;
  }
};

struct MenuDesc {
  QString name;
  std::vector<MenuItemDesc> items;
  bool disabled = false;
};

// One key binding of a command as the keymap reports it: its keystrokes (a sequence) and the
// context identifier it is limited to (empty: everywhere).
struct MenuBinding {
  std::vector<QKeyCombination> keystrokes;
  QString context;
};
using MenuBindingsFor = std::function<std::vector<MenuBinding>(int action)>;

// The keystroke a command entry shows: the first binding that applies in the default key
// context ("Workspace", "Pane", "Editor") or has no context, else the first binding; a binding
// of more than one keystroke shows nothing.
std::optional<QKeyCombination> menu_keystroke(const std::vector<MenuBinding>& bindings);

}  // namespace tessarine::platform
