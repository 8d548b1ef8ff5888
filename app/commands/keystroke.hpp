#pragma once
// A keystroke in the binding notation: "cmd-", "ctrl-", "alt-", "shift-" and "fn-" prefixes and
// a key name ("backspace", "enter", "left", "e", "=", "-", ...). On Linux "cmd" is the Ctrl key
// and "ctrl" the Meta (Super) key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::app {

enum KeyModifier : uint8_t {
  kModCmd = 1,   // Ctrl on Linux
  kModCtrl = 2,  // Meta on Linux
  kModAlt = 4,
  kModShift = 8,
  kModFn = 16,
};

struct Keystroke {
  uint8_t modifiers = 0;
  std::string key;  // lower-case key name

  bool operator==(const Keystroke&) const = default;
};

// Parses "shift-cmd-8", "cmd--", "cmd-+", "backspace". Fails on an empty key or an unknown prefix.
std::optional<Keystroke> parse_keystroke(std::string_view text);

// The canonical text, modifiers in the order ctrl, alt, shift, cmd, fn ("shift-cmd-8").
std::string keystroke_text(const Keystroke& keystroke);

}  // namespace tessarine::app
