#pragma once
// Where a key sits, told by the US layout: the symbols the US layout gives the key at a native
// scan code (the X keycode, as Qt reports it on X11 and Wayland), and the key of the US layout
// that types a symbol. Shortcuts are written in US key names; when the user's layout gives a key
// another symbol (the digit row of AZERTY, the shifted digits of QWERTZ, every letter of a
// Cyrillic layout), the key's position still finds the binding. The table is built once from a
// static "us" keymap of xkbcommon; the display server is never asked.

#include <cstdint>
#include <optional>

namespace tessarine::platform {

struct UsKey {
  char32_t plain = 0;    // the symbol without Shift ("8", "a", "=")
  char32_t shifted = 0;  // the symbol with Shift ("*", "A", "+")
};

// The US symbols of the key at `native_scan_code`; none for a code the US layout leaves without
// a printable symbol (modifiers, function keys) or when no keymap could be built.
std::optional<UsKey> us_key_at(uint32_t native_scan_code);

// The US key whose plain or shifted symbol is `symbol` (the unshifted "8" for "*"); none when
// no key of the US layout types it. For key events that carry no scan code.
std::optional<UsKey> us_key_for_symbol(char32_t symbol);

}  // namespace tessarine::platform
