#pragma once
// Plural texts: three consecutive table entries, of which each language's rule picks one.

#include <cstdint>
#include <string>

#include "i18n/language.hpp"
#include "i18n/text_id.hpp"

namespace tessarine::app {

// Which of the three forms (0, 1 or 2) `language` uses for the count n.
int plural_form(Language language, std::uint64_t n);

// The chosen form of the triple starting at `first` in the table of `language`, with every "{n}"
// replaced by n in plain decimal digits; other placeholders are left for the caller.
std::string plural(Language language, TextId first, std::uint64_t n);

// The same in the current language.
std::string plural(TextId first, std::uint64_t n);

}  // namespace tessarine::app
