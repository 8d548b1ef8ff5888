#pragma once
// The keymap: key bindings in the order they were added, and the precedence rule that picks
// among several bindings of one keystroke: the binding whose context is declared by the deepest
// element on the focus path wins; at equal depth the binding added later wins.

#include <optional>
#include <string>
#include <vector>

#include "commands/command.hpp"
#include "commands/keystroke.hpp"

namespace tessarine::app {

struct KeyBinding {
  Keystroke keystroke;
  // None for the kit's own editing keys of a text input: the focused input handles the key.
  std::optional<Command> command;
  std::string context;  // one key-context identifier; empty = applies everywhere
};

// The key contexts declared along the focus path, the window's root first and the focused
// element last; each element may declare several identifiers.
using ContextPath = std::vector<std::vector<std::string>>;

class Keymap {
 public:
  void add(std::vector<KeyBinding> bindings);
  const std::vector<KeyBinding>& bindings() const { return bindings_; }

  // The bindings of `command`, in the order they were added.
  std::vector<const KeyBinding*> bindings_for(Command command) const;

  // Every binding matching one of `keystrokes` on `path`, the one that takes precedence first.
  std::vector<const KeyBinding*> match(const std::vector<Keystroke>& keystrokes,
                                       const ContextPath& path) const;

 private:
  std::vector<KeyBinding> bindings_;
};

// How deep on `path` the binding's context is declared: 0 for a binding without context, 1 + the
// index of the deepest element declaring it, or none when no element does.
std::optional<size_t> context_depth(const KeyBinding& binding, const ContextPath& path);

}  // namespace tessarine::app
