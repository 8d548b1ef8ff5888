#include "i18n/language_choice.hpp"

#include <cstdint>
#include <cstdlib>

#include "i18n/current_language.hpp"

namespace tessarine {

namespace {

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are not text.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

Language choose_language(const std::optional<std::string>& env_value,
                         const std::optional<std::string>& stored_code,
                         const std::vector<std::string>& system_tags) {
  const bool env_counts = env_value.has_value() && is_valid_utf8(*env_value);
  const std::optional<std::string>& code = env_counts ? env_value : stored_code;
  if (code) {
    if (auto language = language_from_code(*code)) return *language;
  }
  for (const std::string& tag : system_tags) {
    if (tag.empty() || !is_valid_utf8(tag)) return Language::English;
    if (auto language = language_from_code(tag)) return *language;
  }
  return Language::English;
}

std::vector<std::string> preferred_languages_from_env(const EnvLookup& lookup) {
  std::vector<std::string> tags;
  if (auto list = lookup("LANGUAGE")) {
    std::string_view rest = *list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // "de::fr" has an empty entry only because of the separators; it is not a tag.
      if (!entry.empty()) tags.emplace_back(entry);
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
  detail::store_current_language(chosen);
  return chosen;
}

}  // namespace tessarine
