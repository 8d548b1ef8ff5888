/*
 * Keeps one constant row per language and finds rows by number or by language tag. Numbers pass
 * through language_from_value before they index the table, so language_info stays in range for
 * every byte value.
 */
#include "i18n/language.hpp"

namespace tessarine::app {

namespace {
// Row order must follow the enum's numbers, because language_info uses the number as the index; a
// misplaced row would hand out another language's codes.
constexpr std::array<LanguageInfo, kLanguageCount> kLanguages = {{
    {Language::English, "English", "en", "en", "en"},
    {Language::Ukrainian, "Українська", "uk", "uk", "en"},
    {Language::German, "Deutsch", "de", "de", "en"},
    {Language::French, "Français", "fr", "fr", "en"},
    {Language::Spanish, "Español", "es", "es", "en"},
    {Language::Italian, "Italiano", "it", "it", "it"},
    {Language::PortugueseBrazil, "Português (Brasil)", "pt-BR", "pt", "pt-BR"},
    {Language::Japanese, "日本語", "ja", "ja", "ja"},
    {Language::ChineseSimplified, "简体中文", "zh-Hans", "zh", "zh-CN"},
}};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

const std::array<LanguageInfo, kLanguageCount>& all_languages() { return kLanguages; }

const LanguageInfo& language_info(Language language) {
  return kLanguages[static_cast<std::size_t>(
      language_from_value(static_cast<std::uint8_t>(language)))];
}

Language language_from_value(std::uint8_t value) {
  return value < kLanguageCount ? static_cast<Language>(value) : Language::English;
}

std::optional<Language> language_from_code(std::string_view code) {
  // Without a separator find_first_of returns npos and the whole code is kept. "pt_PT" is cut to
  // "pt" and so gives PortugueseBrazil, while "deu" keeps three letters and gives none.
  std::string_view head = code.substr(0, code.find_first_of("-_."));
  if (head.size() != 2) return std::nullopt;
  const char lowered[2] = {ascii_lower(head[0]), ascii_lower(head[1])};
  const std::string_view key(lowered, 2);
  for (const LanguageInfo& info : kLanguages) {
    if (info.short_code == key) return info.language;
  }
  return std::nullopt;
}

}  // namespace tessarine::app
