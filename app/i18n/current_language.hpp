#pragma once
// The current user-interface language and the texts of its table. Main thread only; views read
// it while they draw, so a change shows at the next repaint.

#include <string_view>

#include "i18n/language.hpp"
#include "i18n/text_id.hpp"
#include "i18n/text_table.hpp"

namespace tessarine::app {

// English until init_language first runs.
Language current_language();

// The table of the current language.
const TextTable& strings();

// One text of the current language. Not named `text`: that is the namespace of the core's text
// helpers, and Qt widgets have `text()` members that would hide it.
std::string_view ui_text(TextId id);

namespace internal {
// Written only by init_language.
void store_current_language(Language language);
}  // namespace internal

}  // namespace tessarine::app
