#pragma once
// Between Qt's key events and the binding notation.

#include <QKeySequence>
#include <QString>
#include <vector>

#include "commands/keystroke.hpp"

class QKeyEvent;

namespace tessarine::app {

// The keystrokes a key event can stand for, in the order they are tried: first the symbol the
// user's layout gives the key ("cmd-+" for Ctrl+Shift+= on a US keyboard, where Shift is spent
// on the symbol; letters keep Shift), then the key's position on the US layout found from the
// native scan code ("shift-cmd-8" for Ctrl+Shift+8 on any layout, "cmd-2" for Ctrl and the "é"
// key of AZERTY). An event without a scan code (synthetic) takes the US key that types its
// symbol. Empty for a press of a modifier key alone.
std::vector<Keystroke> keystrokes_from_event(const QKeyEvent& event);

// The same from what a key event carries; `native_scan_code` 0 when there is none.
std::vector<Keystroke> keystrokes_from_key(int key, Qt::KeyboardModifiers modifiers,
                                           const QString& text, quint32 native_scan_code = 0);

// The Qt key combination of a keystroke, as menus show it.
QKeyCombination key_combination(const Keystroke& keystroke);

// The text a menu entry shows for a keystroke, such as "Ctrl+Shift+8".
QString shortcut_text(const Keystroke& keystroke);

}  // namespace tessarine::app
