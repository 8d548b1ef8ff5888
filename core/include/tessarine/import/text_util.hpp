#pragma once
// Small text helpers for imported records: Unicode white space, ASCII case folding and
// lossy UTF-8 repair for bytes that come from outside.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarine::import {

// True for the code points with the Unicode White_Space property.
bool is_unicode_space(char32_t c);

// `text` without Unicode white space at either end. Invalid UTF-8 is never trimmed.
std::string_view trim_unicode(std::string_view text);
// True when `text` holds a character that is not Unicode white space.
bool has_non_space(std::string_view text);

// `text` with every Unicode white-space character removed.
std::string remove_unicode_space(std::string_view text);

// ASCII letters lower-cased; all other bytes unchanged.
std::string ascii_lower(std::string_view text);
// Same length and equal when ASCII letters are compared without regard to case.
bool ascii_iequal(std::string_view a, std::string_view b);

// Valid UTF-8 from arbitrary bytes: every maximal invalid sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Decodes the code point at `pos` (advancing it); invalid bytes give U+FFFD and advance by one.
char32_t next_code_point(std::string_view text, size_t& pos);

}  // namespace tessarine::import
