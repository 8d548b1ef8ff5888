/*
 * Translates between Qt key values and the keystrokes used by bindings, in both directions.
 * Incoming keys are named, their modifiers mapped to the notation's bits, and up to two candidate
 * keystrokes returned: one for the symbol typed and one for the key's US position. The way back
 * builds a Qt key combination from a keystroke and formats it as menu text. Both directions share
 * one table of named keys.
 */
#include "commands/key_event.hpp"

#include <QKeyEvent>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/us_key_positions.hpp"

namespace tessarine::app {

namespace {
// Order matters for the way back: key_combination takes the first match, so "enter" becomes
// Key_Return and not Key_Enter.
constexpr std::array<std::pair<Qt::Key, std::string_view>, 16> kNamedKeys = {{
    {Qt::Key_Backspace, "backspace"},
    {Qt::Key_Delete, "delete"},
    {Qt::Key_Return, "enter"},
    {Qt::Key_Enter, "enter"},
    {Qt::Key_Space, "space"},
    {Qt::Key_Escape, "escape"},
    {Qt::Key_Left, "left"},
    {Qt::Key_Right, "right"},
    {Qt::Key_Up, "up"},
    {Qt::Key_Down, "down"},
    {Qt::Key_Home, "home"},
    {Qt::Key_End, "end"},
    {Qt::Key_PageUp, "pageup"},
    {Qt::Key_PageDown, "pagedown"},
    {Qt::Key_Insert, "insert"},
    {Qt::Key_Tab, "tab"},
}};

bool is_modifier_key(int key) {
  switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
      return true;
    default:
      return false;
  }
}

std::optional<std::string> key_name(int key, const QString& text) {
  // Qt reports Shift+Tab as Backtab. The Shift bit is kept separately, so the keystroke comes out
  // as "shift-tab".
  if (key == Qt::Key_Backtab) return std::string("tab");
  for (const auto& [qt_key, name] : kNamedKeys) {
    if (key == qt_key) return std::string(name);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
    // Appended, not "f" + the number: GCC 12 warns falsely of overlapping copies there.
    std::string name = "f";
    name += std::to_string(key - Qt::Key_F1 + 1);
    return name;
  }
  // Printable keys carry their Unicode value (upper case for letters).
  if (key > 0x20 && key < 0x110000 && !(key >= 0xd800 && key < 0xe000)) {
    char32_t code = static_cast<char32_t>(key);
    return QString::fromUcs4(&code, 1).toLower().toStdString();
  }
  // Last resort for a key value that is not itself a character: a single printable character in
  // the event's text names the key.
  if (text.size() == 1 && text[0].isPrint()) return text.toLower().toStdString();
  return std::nullopt;
}

// Digits and punctuation have no case, so both conversions give the same text and the result is
// false.
bool is_cased_letter(const QString& symbol) { return symbol.toUpper() != symbol.toLower(); }

// No Qt flag is mapped to kModFn, so keystrokes made from key events never carry it.
uint8_t modifiers_of(Qt::KeyboardModifiers mods) {
  uint8_t out = 0;
  if (mods & Qt::ControlModifier) out |= kModCmd;
  if (mods & Qt::MetaModifier) out |= kModCtrl;
  if (mods & Qt::AltModifier) out |= kModAlt;
  if (mods & Qt::ShiftModifier) out |= kModShift;
  return out;
}
}  // namespace

std::vector<Keystroke> keystrokes_from_key(int key, Qt::KeyboardModifiers modifiers,
                                           const QString& text, quint32 native_scan_code) {
  if (is_modifier_key(key)) return {};
  auto name = key_name(key, text);
  if (!name) return {};
  const uint8_t mods = modifiers_of(modifiers);
  std::vector<Keystroke> out;
  const QString symbol = QString::fromStdString(*name);
  const bool one_symbol = symbol.toUcs4().size() == 1;
  // Shift that turned the key into another symbol is spent on it; a letter keeps it.
  const bool shift_spent = (mods & kModShift) && one_symbol && !is_cased_letter(symbol);
  out.push_back(Keystroke{static_cast<uint8_t>(shift_spent ? mods & ~kModShift : mods), *name});
  if (!one_symbol) return out;  // named keys sit where they sit on every layout
  auto us = native_scan_code != 0 ? platform::us_key_at(native_scan_code)
                                  : platform::us_key_for_symbol(symbol.toUcs4().front());
  if (!us) return out;
  char32_t plain = us->plain;
  // The position keystroke keeps the full modifiers, including a Shift already spent on the
  // symbol, so bindings such as "shift-cmd-8" can match.
  Keystroke position{mods, QString::fromUcs4(&plain, 1).toLower().toStdString()};
  // On a US layout a letter gives the same keystroke both ways, and the duplicate is dropped so
  // its bindings are not tried twice.
  if (position != out.front()) out.push_back(std::move(position));
  return out;
}

std::vector<Keystroke> keystrokes_from_event(const QKeyEvent& event) {
  return keystrokes_from_key(event.key(), event.modifiers(), event.text(), event.nativeScanCode());
}

// Reverses the modifier mapping of modifiers_of; a kModFn bit has no Qt counterpart and is left
// out.
QKeyCombination key_combination(const Keystroke& keystroke) {
  Qt::KeyboardModifiers mods;
  if (keystroke.modifiers & kModCmd) mods |= Qt::ControlModifier;
  if (keystroke.modifiers & kModCtrl) mods |= Qt::MetaModifier;
  if (keystroke.modifiers & kModAlt) mods |= Qt::AltModifier;
  if (keystroke.modifiers & kModShift) mods |= Qt::ShiftModifier;
  Qt::Key key = Qt::Key_unknown;
  for (const auto& [qt_key, name] : kNamedKeys) {
    if (keystroke.key == name) {
      key = qt_key;
      break;
    }
  }
  if (key == Qt::Key_unknown) {
    // The length test keeps the letter "f" out of this branch. "f5" gives n = 5 and Key_F1 + 4; a
    // number outside 1 to 35 leaves Key_unknown.
    if (keystroke.key.size() > 1 && keystroke.key[0] == 'f') {
      int n = std::atoi(keystroke.key.c_str() + 1);
      if (n >= 1 && n <= 35) key = static_cast<Qt::Key>(Qt::Key_F1 + n - 1);
    } else {
      // Qt's key values for letters are the upper-case code points, so "e" must become "E" first.
      QString s = QString::fromStdString(keystroke.key).toUpper();
      if (s.size() >= 1) key = static_cast<Qt::Key>(s.toUcs4().value(0));
    }
  }
  return QKeyCombination(mods, key);
}

QString shortcut_text(const Keystroke& keystroke) {
  return QKeySequence(key_combination(keystroke)).toString(QKeySequence::NativeText);
}

}  // namespace tessarine::app
