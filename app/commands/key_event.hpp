#pragma once
// Between Qt's key events and the binding notation.

#include <QKeySequence>
#include <QString>
#include <vector>

#include "commands/keystroke.hpp"

class QKeyEvent;

namespace tessarine {

// The keystrokes a key event can stand for, most literal first. A shifted symbol matches both
// its key with shift ("shift-cmd-8" for Ctrl+Shift+8) and the symbol itself without shift
// ("cmd-+" for Ctrl+Shift+=). Empty for a press of a modifier key alone.
std::vector<Keystroke> keystrokes_from_event(const QKeyEvent& event);

// The same from a Qt key and modifiers (what a key event carries).
std::vector<Keystroke> keystrokes_from_key(int key, Qt::KeyboardModifiers modifiers,
                                           const QString& text);

// The Qt key combination of a keystroke, as menus show it.
QKeyCombination key_combination(const Keystroke& keystroke);

// The text a menu entry shows for a keystroke, such as "Ctrl+Shift+8".
QString shortcut_text(const Keystroke& keystroke);

}  // namespace tessarine
