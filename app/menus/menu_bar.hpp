#pragma once
// The application's menu bar: seven menus whose entries issue commands, labelled from the text
// table of the current language.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commands/command.hpp"

namespace tessarine::app {

enum class EditRole { Cut, Copy, Paste, SelectAll, Undo, Redo };

struct MenuSeparator {
  bool operator==(const MenuSeparator&) const = default;
};
struct ServicesMenu {
  std::string name;
  bool operator==(const ServicesMenu&) const = default;
};
struct CommandEntry {
  std::string label;
  Command command;
  std::optional<EditRole> role;
  bool checked = false;
  bool operator==(const CommandEntry&) const = default;
};
using MenuEntry = std::variant<MenuSeparator, ServicesMenu, CommandEntry>;

struct Menu {
  std::string name;
  std::vector<MenuEntry> entries;
};

// The seven menus, newly made from the current language's table.
std::vector<Menu> build_menus();

}  // namespace tessarine::app
