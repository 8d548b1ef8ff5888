/*
 * Stores bindings in the order they were added and ranks those that fit a key press. A position in
 * the list doubles as a binding's age, which match uses to settle ties in depth.
 */
#include "commands/keymap.hpp"

#include <algorithm>

namespace tessarine::app {

void Keymap::add(std::vector<KeyBinding> bindings) {
  bindings_.insert(bindings_.end(), std::make_move_iterator(bindings.begin()),
                   std::make_move_iterator(bindings.end()));
}

// The pointers refer into the keymap's own storage, so a later add can invalidate them; the same
// holds for match. Bindings without a command equal no command and are never returned.
std::vector<const KeyBinding*> Keymap::bindings_for(Command command) const {
  std::vector<const KeyBinding*> out;
  for (const auto& binding : bindings_) {
    if (binding.command == command) out.push_back(&binding);
  }
  return out;
}

std::optional<size_t> context_depth(const KeyBinding& binding, const ContextPath& path) {
  if (binding.context.empty()) return 0;
  // Searches from the deepest level up, so an identifier declared at several levels counts at its
  // deepest.
  for (size_t i = path.size(); i-- > 0;) {
    const auto& declared = path[i];
    if (std::find(declared.begin(), declared.end(), binding.context) != declared.end()) {
      return i + 1;
    }
  }
  return std::nullopt;
}

std::vector<const KeyBinding*> Keymap::match(const std::vector<Keystroke>& keystrokes,
                                             const ContextPath& path) const {
  struct Ranked {
    size_t depth;
    size_t index;
  };
  std::vector<Ranked> ranked;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const auto& binding = bindings_[i];
    if (std::find(keystrokes.begin(), keystrokes.end(), binding.keystroke) == keystrokes.end()) {
      continue;
    }
    if (auto depth = context_depth(binding, path)) ranked.push_back({*depth, i});
  }
  // With "Workspace" at depth 1 and "NoteEditor" at depth 2, the NoteEditor binding of "cmd-e"
  // sorts first, although it was added later or earlier. Indices are unique, so the order is fully
  // determined.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.index > b.index;
  });
  std::vector<const KeyBinding*> out;
  out.reserve(ranked.size());
  for (const auto& r : ranked) out.push_back(&bindings_[r.index]);
  return out;
}

}  // namespace tessarine::app
