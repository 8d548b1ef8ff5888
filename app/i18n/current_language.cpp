#include "i18n/current_language.hpp"

#include <cstdint>

namespace tessarine::app {

namespace {
// The one process-wide language value; kept as a byte so that a stray value reads as English.
std::uint8_t g_current = static_cast<std::uint8_t>(Language::English);
}  // namespace

Language current_language() { return language_from_value(g_current); }

const TextTable& strings() { return text_table(current_language()); }

std::string_view ui_text(TextId id) { return strings()[index_of(id)]; }

namespace internal {
void store_current_language(Language language) { g_current = static_cast<std::uint8_t>(language); }
}  // namespace internal

}  // namespace tessarine::app
