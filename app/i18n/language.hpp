#pragma once
// The nine user-interface languages, their codes and their own names.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessarine::app {

// The value's number is also the value of the language menu's entries.
enum class Language : std::uint8_t {
  English = 0,
  Ukrainian = 1,
  German = 2,
  French = 3,
  Spanish = 4,
  Italian = 5,
  PortugueseBrazil = 6,
  Japanese = 7,
  ChineseSimplified = 8,
};

inline constexpr std::size_t kLanguageCount = 9;

struct LanguageInfo {
  Language language;
  std::string_view own_name;    // shown in the language menu, whatever the current language
  std::string_view pref_code;   // written to the `language` preference
  std::string_view short_code;  // the two letters `language_from_code` recognises
  std::string_view kit_locale;  // locale for the widget toolkit's own built-in texts
};

// All nine, in value order.
const std::array<LanguageInfo, kLanguageCount>& all_languages();
const LanguageInfo& language_info(Language language);

// A stored byte that is none of the nine counts as English.
Language language_from_value(std::uint8_t value);

// Reads a language tag ("en-US", "pt_BR", "de_DE.UTF-8", "zh-Hans-CN", "EN"): only the part before
// the first "-", "_" or "." counts, and it must be one of the nine two-letter codes.
std::optional<Language> language_from_code(std::string_view code);

}  // namespace tessarine::app
