#pragma once
// Our UTF-8 texts as QStrings: any text, a translated one, and a button's tooltip with the keys of
// its command as Linux writes them.

#include <QString>
#include <string_view>

#include "i18n/text_id.hpp"

namespace tessarine::app {

inline QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QString ui_qtext(TextId id);
// "{label} ({keys})" for a binding such as "shift-cmd-n"; the label alone when it has no keys.
QString tooltip_with_keys(TextId label, std::string_view binding);

}  // namespace tessarine::app
