/*
 * Turns the program's menus into the platform's own descriptions and passes them on together with
 * a callback for shortcuts. A command travels as an int: menu_descriptions casts it out, and the
 * callback in set_app_menus casts the int back and looks up the bindings. The descriptions
 * themselves therefore hold no shortcuts.
 */
#include "menus/install_menus.hpp"

#include "commands/key_event.hpp"
#include "platform/platform.hpp"

namespace tessarine::app {

namespace {
platform::OsAction os_action(EditRole role) {
  switch (role) {
    case EditRole::Cut:
      return platform::OsAction::Cut;
    case EditRole::Copy:
      return platform::OsAction::Copy;
    case EditRole::Paste:
      return platform::OsAction::Paste;
    case EditRole::SelectAll:
      return platform::OsAction::SelectAll;
    case EditRole::Undo:
      return platform::OsAction::Undo;
    case EditRole::Redo:
      return platform::OsAction::Redo;
  }
  // The switch returns for all six roles, so only a value outside the enum gets here.
  return platform::OsAction::Undo;
}
}  // namespace

std::vector<platform::MenuDesc> menu_descriptions(const std::vector<Menu>& menus) {
  std::vector<platform::MenuDesc> out;
  for (const auto& menu : menus) {
    platform::MenuDesc desc{QString::fromStdString(menu.name), {}, false};
    for (const auto& entry : menu.entries) {
      if (std::holds_alternative<MenuSeparator>(entry)) {
        desc.items.push_back(platform::MenuItemDesc::separator());
      } else if (const auto* services = std::get_if<ServicesMenu>(&entry)) {
        desc.items.push_back(
            platform::MenuItemDesc::services(QString::fromStdString(services->name)));
      } else {
        // Separators and the services menu are handled above, so std::get cannot throw here; a new
        // alternative in MenuEntry needs its own branch before this one.
        const auto& command = std::get<CommandEntry>(entry);
        std::optional<platform::OsAction> os;
        if (command.role) os = os_action(*command.role);
        auto item = platform::MenuItemDesc::command(QString::fromStdString(command.label),
                                                    static_cast<int>(command.command), os);
        item.ticked = command.checked;
        desc.items.push_back(std::move(item));
      }
    }
    out.push_back(std::move(desc));
  }
  return out;
}

std::vector<platform::MenuBinding> menu_bindings(const Keymap& keymap, Command command) {
  std::vector<platform::MenuBinding> out;
  for (const KeyBinding* binding : keymap.bindings_for(command)) {
    out.push_back(
        {{key_combination(binding->keystroke)}, QString::fromStdString(binding->context)});
  }
  return out;
}

void set_app_menus(platform::Platform& platform, const std::vector<Menu>& menus,
                   const Keymap& keymap) {
  // The bindings are looked up whenever the platform asks, not copied now. The callback holds the
  // keymap by reference, so the keymap must outlive the menus set here.
  platform.set_menus(menu_descriptions(menus), [&keymap](int action) {
    return menu_bindings(keymap, static_cast<Command>(action));
  });
}

}  // namespace tessarine::app
