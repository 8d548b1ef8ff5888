/*
 * Selects one of three neighbouring table entries for a count and writes the count into it.
 * plural_form gives the offset from the first entry, and plural adds it to that entry's index.
 */
#include "i18n/plural.hpp"

#include "i18n/current_language.hpp"
#include "i18n/placeholders.hpp"
#include "i18n/text_table.hpp"

namespace tessarine::app {

int plural_form(Language language, std::uint64_t n) {
  switch (language_from_value(static_cast<std::uint8_t>(language))) {
    case Language::English:
    case Language::German:
    case Language::Spanish:
    case Language::Italian:
      // Languages with two forms use offsets 0 and 2, never the middle entry.
      return n == 1 ? 0 : 2;
    case Language::French:
    case Language::PortugueseBrazil:
      return n <= 1 ? 0 : 2;
    case Language::Ukrainian: {
      const std::uint64_t last = n % 10;
      const std::uint64_t last_two = n % 100;
      // The last two digits set the teens apart: 21 gives 0 but 11 gives 2, and 22 gives 1 but 12
      // gives 2.
      if (last == 1 && last_two != 11) return 0;
      if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return 1;
      return 2;
    }
    case Language::Japanese:
    case Language::ChineseSimplified:
      return 2;
  }
  return 2;
}

std::string plural(Language language, TextId first, std::uint64_t n) {
  // NItems is 237, so a count of 3 in Ukrainian reads entry 238.
  const std::size_t index = index_of(first) + static_cast<std::size_t>(plural_form(language, n));
  const std::string digits = std::to_string(n);
  return replace_all(text_table(language).at(index), "{n}", digits);
}

std::string plural(TextId first, std::uint64_t n) { return plural(current_language(), first, n); }

}  // namespace tessarine::app
