/*
 * Looks texts up by id and hands them out as QStrings; a binding that does not parse leaves the
 * keys empty.
 */
#include "ui/qt_text.hpp"

#include <string>

#include "commands/key_event.hpp"
#include "commands/keystroke.hpp"
#include "i18n/i18n.hpp"

namespace tessarine::app {

QString ui_qtext(TextId id) { return qstr(ui_text(id)); }

QString tooltip_with_keys(TextId label, std::string_view binding) {
  std::string keys;
  if (auto keystroke = parse_keystroke(binding)) keys = shortcut_text(*keystroke).toStdString();
  return qstr(with_shortcut(ui_text(label), keys));
}

}  // namespace tessarine::app
