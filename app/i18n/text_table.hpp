#pragma once
// The user-visible texts of one language, addressed by TextId. All nine tables are constant data
// built into the program; entries borrow static text.

#include <array>
#include <string_view>

#include "i18n/language.hpp"
#include "i18n/text_id.hpp"

namespace tessarine::app {

using TextTable = std::array<std::string_view, kTextCount>;

// The table of `language` (English for a value that is none of the nine).
const TextTable& text_table(Language language);

inline std::string_view text_in(const TextTable& table, TextId id) { return table[index_of(id)]; }

// Compile-time guard for the table files: a short initializer list leaves empty entries behind.
constexpr bool table_complete(const TextTable& table) {
  for (std::string_view entry : table) {
    if (entry.empty()) return false;
  }
  return true;
}

namespace tables {
extern const TextTable english;
extern const TextTable ukrainian;
extern const TextTable german;
extern const TextTable french;
extern const TextTable spanish;
extern const TextTable italian;
extern const TextTable portuguese_brazil;
extern const TextTable japanese;
extern const TextTable chinese_simplified;
}  // namespace tables

}  // namespace tessarine::app
