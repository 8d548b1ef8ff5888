/*
 * Gathers an override, a stored code and the system's tags, picks a language from them and makes
 * it current. choose_language works on its arguments alone and the locale variables are read
 * through a passed-in lookup, so both can run on made-up values; init_language ties them to the
 * real environment.
 */
#include "i18n/language_choice.hpp"

#include <cstdint>
#include <cstdlib>

#include "i18n/current_language.hpp"

namespace tessarine::app {

namespace {

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // Copied at once, since a later change to the environment may invalidate the pointer from
  // getenv.
  return std::string(value);
}

}  // namespace

Language choose_language(const std::optional<std::string>& env_value,
                         const std::optional<std::string>& stored_code,
                         const std::vector<std::string>& system_tags) {
  const bool env_counts = env_value.has_value() && is_valid_utf8(*env_value);
  // With "xx" in the variable and "de" stored, only "xx" is tried here; it names no language, so
  // the search moves on to the system tags.
  const std::optional<std::string>& code = env_counts ? env_value : stored_code;
  if (code) {
    if (auto language = language_from_code(*code)) return *language;
  }
  for (const std::string& tag : system_tags) {
    if (tag.empty() || !is_valid_utf8(tag)) return Language::English;
    // A tag of an unsupported language is passed over: "nl" followed by "fr_FR" gives French.
    if (auto language = language_from_code(tag)) return *language;
  }
  return Language::English;
}

std::vector<std::string> preferred_languages_from_env(const LanguageEnvLookup& lookup) {
  std::vector<std::string> tags;
  if (auto list = lookup("LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // "de::fr" has an empty entry only because of the separators; it is not a tag.
      if (!entry.empty()) tags.emplace_back(entry);
      // Needed after the last entry: npos + 1 wraps to 0, so nothing would be removed and the loop
      // would never end.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = lookup(name); value && !value->empty()) {
      tags.push_back(std::move(*value));
      break;
    }
  }
  return tags;
}

std::vector<std::string> system_preferred_languages() {
  return preferred_languages_from_env(process_env);
}

Language init_language(const std::optional<std::string>& stored_code) {
  const Language chosen =
      choose_language(process_env("TESSARINE_LANG"), stored_code, system_preferred_languages());
  internal::store_current_language(chosen);
  return chosen;
}

}  // namespace tessarine::app
