#include "commands/keystroke.hpp"

#include <array>
#include <utility>

namespace tessarine::app {

namespace {
constexpr std::array<std::pair<std::string_view, uint8_t>, 5> kPrefixes = {{
    {"cmd-", kModCmd},
    {"ctrl-", kModCtrl},
    {"alt-", kModAlt},
    {"shift-", kModShift},
    {"fn-", kModFn},
}};
}  // namespace

std::optional<Keystroke> parse_keystroke(std::string_view text) {
  Keystroke out;
  for (;;) {
    bool stripped = false;
    for (const auto& [prefix, bit] : kPrefixes) {
      // "cmd--": the remainder "-" is the key itself, not another prefix.
      if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix) {
        out.modifiers |= bit;
        text.remove_prefix(prefix.size());
        stripped = true;
        break;
      }
    }
    if (!stripped) break;
  }
  if (text.empty()) return std::nullopt;
  // A single character keeps its case-free form; names are lower case.
  for (char c : text) out.key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  // A multi-character remainder with a dash is an unknown prefix ("hyper-x").
  if (out.key.size() > 1 && out.key.find('-') != std::string::npos) return std::nullopt;
  return out;
}

std::string keystroke_text(const Keystroke& keystroke) {
  std::string out;
  if (keystroke.modifiers & kModCtrl) out += "ctrl-";
  if (keystroke.modifiers & kModAlt) out += "alt-";
  if (keystroke.modifiers & kModShift) out += "shift-";
  if (keystroke.modifiers & kModCmd) out += "cmd-";
  if (keystroke.modifiers & kModFn) out += "fn-";
  return out + keystroke.key;
}

}  // namespace tessarine::app
