#pragma once
// Hands the menu bar to the platform, which shows each entry's shortcut from the keymap and
// sends chosen entries back as commands.

#include <vector>

#include "commands/keymap.hpp"
#include "menus/menu_bar.hpp"
#include "platform/menu_model.hpp"

namespace tessarine::platform {
class Platform;
}  // namespace tessarine::platform

namespace tessarine::app {

// The platform's descriptions of `menus`.
std::vector<platform::MenuDesc> menu_descriptions(const std::vector<Menu>& menus);
// What the platform asks the keymap for a command entry.
std::vector<platform::MenuBinding> menu_bindings(const Keymap& keymap, Command command);

// Sets `menus` as the application's menu bar.
void set_app_menus(platform::Platform& platform, const std::vector<Menu>& menus,
                   const Keymap& keymap);

}  // namespace tessarine::app
