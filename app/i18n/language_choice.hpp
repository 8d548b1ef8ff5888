#pragma once
// Choosing the user-interface language: TESSARINE_LANG, else the stored preference, else the
// system's preferred languages, else English.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language.hpp"
#include "tessarine/base/utf8.hpp"

namespace tessarine::app {

// The choice itself, without reading anything. `env_value` is TESSARINE_LANG as set (none when
// unset); when it is valid UTF-8 it replaces the stored code entirely, even when it names no
// language. Then the system's tags are tried in order; an empty or non-UTF-8 tag ends the search
// with English.
Language choose_language(const std::optional<std::string>& env_value,
                         const std::optional<std::string>& stored_code,
                         const std::vector<std::string>& system_tags);

using LanguageEnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The system's preferred languages, from the locale variables in gettext's order: the entries of
// LANGUAGE (a colon-separated list), then the first non-empty of LC_ALL, LC_MESSAGES and LANG.
std::vector<std::string> preferred_languages_from_env(const LanguageEnvLookup& lookup);

// The same from this process's environment.
std::vector<std::string> system_preferred_languages();

// Chooses the language from this process's environment and the stored preference code, makes it
// the current language and returns it. The caller hands
// language_info(result).kit_locale to the widget toolkit for its own built-in texts.
Language init_language(const std::optional<std::string>& stored_code);

}  // namespace tessarine::app
