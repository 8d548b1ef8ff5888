/*
 * Builds a table of US symbols indexed by X keycode on first use and answers both lookups from it:
 * us_key_at by index, us_key_for_symbol by searching in keycode order. A zero plain symbol marks
 * an empty slot. If xkbcommon gives no context or keymap, the table stays empty and both return
 * none.
 */
#include "platform/us_key_positions.hpp"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>

#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {
constexpr std::string_view kTarget = "platform::keyboard";
// X keycodes are one byte: evdev codes offset by 8.
constexpr uint32_t kKeycodes = 256;

struct UsTable {
  std::array<UsKey, kKeycodes> keys{};
};

// Leaves out the space, DEL and both control ranges; zero fails too, so a keysym without a
// character counts as no symbol.
bool printable(char32_t c) { return c > 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0); }

UsTable build_table() {
  UsTable table;
  // Without this flag, xkbcommon would fill the options left null below from the user's
  // environment.
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
  if (!context) {
    log::warn(kTarget, "no keyboard context: shortcuts match by the layout's symbols only");
    return table;
  }
  const xkb_rule_names names{"evdev", "pc105", "us", "", nullptr};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap) {
    log::warn(kTarget, "no US keymap: shortcuts match by the layout's symbols only");
    return table;
  }
  for (uint32_t code = xkb_keymap_min_keycode(keymap.get());
       code <= xkb_keymap_max_keycode(keymap.get()) && code < kKeycodes; ++code) {
    // Level 0 is the key without Shift, level 1 with it. A level with no symbol or several gives
    // 0.
    auto symbol_at = [&](xkb_level_index_t level) -> char32_t {
      const xkb_keysym_t* syms = nullptr;
      int n = xkb_keymap_key_get_syms_by_level(keymap.get(), code, 0, level, &syms);
      if (n != 1) return 0;
      char32_t c = xkb_keysym_to_utf32(syms[0]);
      return printable(c) ? c : 0;
    };
    UsKey key{symbol_at(0), symbol_at(1)};
    if (key.plain != 0) table.keys[code] = key;
  }
  return table;
}

const UsTable& us_table() {
  // Built once even when the build fails, so the warning is not repeated on every key press.
  static const UsTable table = build_table();
  return table;
}
}  // namespace

std::optional<UsKey> us_key_at(uint32_t native_scan_code) {
  // Keeps the index inside the array. Evdev key 2, for example, arrives as 10 and finds "1" and
  // "!".
  if (native_scan_code >= kKeycodes) return std::nullopt;
  const UsKey& key = us_table().keys[native_scan_code];
  if (key.plain == 0) return std::nullopt;
  return key;
}

std::optional<UsKey> us_key_for_symbol(char32_t symbol) {
  // Empty slots hold zero, so a search for zero would match the first of them.
  if (symbol == 0) return std::nullopt;
  // The main block's keys come before the keypad's in keycode order, so "8" is the digit row's.
  for (const UsKey& key : us_table().keys) {
    if (key.plain == symbol || key.shifted == symbol) return key;
  }
  return std::nullopt;
}

}  // namespace tessarine::platform
