/*
 * Checks the table of interface languages and the ways into it: from a locale tag, from a stored
 * number and from the enum value. Tags that match nothing give nullopt, which leaves the fallback
 * to the caller, while stray numbers turn into English at once. The tests also hold the table to
 * its order, since a language's value is its index there.
 */
#include "i18n/language.hpp"

#include <gtest/gtest.h>

using namespace tessarine::app;

namespace tessarine {
namespace {

// Only the part before the first "-", "_" or "." counts, in either case, and it must match whole:
// "EN_gb" is English, but "eng" is nothing. In "-en" that part is empty and in "e-n" it is "e", so
// both fail. Region and script are ignored, so pt-PT gives Brazilian Portuguese and zh-Hant gives
// Simplified Chinese.
TEST(LanguageFromCode, ReadsTagsByTheirFirstPart) {
  struct Case {
    const char* code;
    std::optional<Language> expected;
  };
  const Case cases[] = {
      {"en", Language::English},
      {"en-US", Language::English},
      {"EN", Language::English},
      {"EN_gb", Language::English},
      {"uk", Language::Ukrainian},
      {"uk-UA", Language::Ukrainian},
      {"de_DE.UTF-8", Language::German},
      {"de.UTF-8", Language::German},
      {"fr-CA", Language::French},
      {"es-419", Language::Spanish},
      {"it_IT", Language::Italian},
      {"pt-BR", Language::PortugueseBrazil},
      {"pt_BR", Language::PortugueseBrazil},
      {"pt-PT", Language::PortugueseBrazil},
      {"Ja-JP", Language::Japanese},
      {"zh-Hans-CN", Language::ChineseSimplified},
      {"zh-Hant", Language::ChineseSimplified},
      {"zh-Hant-TW", Language::ChineseSimplified},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"e", std::nullopt},
      {"eng", std::nullopt},
      {"english", std::nullopt},
      {"nl-NL", std::nullopt},
      {"xx", std::nullopt},
      {"C", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},
      {"-en", std::nullopt},
      {"e-n", std::nullopt},
      {"\xc3\xa9", std::nullopt},  // two bytes, but not an ASCII code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_from_code(c.code), c.expected) << "code \"" << c.code << "\"";
  }
}

// A saved preference must read back as the same language, so a new entry needs a code that
// language_from_code knows.
TEST(LanguageFromCode, EveryPreferenceCodeNamesItsOwnLanguage) {
  for (const LanguageInfo& info : all_languages()) {
    EXPECT_EQ(language_from_code(info.pref_code), info.language) << info.pref_code;
  }
}

TEST(LanguageInfo, NamesCodesAndToolkitLocales) {
  struct Row {
    Language language;
    const char* own_name;
    const char* pref_code;
    const char* kit_locale;
  };
  const Row rows[] = {
      {Language::English, "English", "en", "en"},
      {Language::Ukrainian, "Українська", "uk", "en"},
      {Language::German, "Deutsch", "de", "en"},
      {Language::French, "Français", "fr", "en"},
      {Language::Spanish, "Español", "es", "en"},
      {Language::Italian, "Italiano", "it", "it"},
      {Language::PortugueseBrazil, "Português (Brasil)", "pt-BR", "pt-BR"},
      {Language::Japanese, "日本語", "ja", "ja"},
      {Language::ChineseSimplified, "简体中文", "zh-Hans", "zh-CN"},
  };
  // Stops here when a language is added without a row, before the loop can index past either list.
  ASSERT_EQ(std::size(rows), all_languages().size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const LanguageInfo& info = all_languages()[i];
    EXPECT_EQ(static_cast<std::size_t>(info.language), i) << "languages are listed in value order";
    EXPECT_EQ(info.language, rows[i].language);
    EXPECT_EQ(info.own_name, rows[i].own_name);
    EXPECT_EQ(info.pref_code, rows[i].pref_code);
    EXPECT_EQ(info.kit_locale, rows[i].kit_locale);
    // Compares addresses: language_info must return the list's own entry, not a copy.
    EXPECT_EQ(&language_info(rows[i].language), &info);
  }
}

// The nine languages take the values 0 to 8, so 9 is the first stray one.
TEST(LanguageFromValue, StrayValuesCountAsEnglish) {
  EXPECT_EQ(language_from_value(0), Language::English);
  EXPECT_EQ(language_from_value(8), Language::ChineseSimplified);
  EXPECT_EQ(language_from_value(9), Language::English);
  EXPECT_EQ(language_from_value(255), Language::English);
  EXPECT_EQ(language_info(static_cast<Language>(42)).language, Language::English);
}

}  // namespace
}  // namespace tessarine
