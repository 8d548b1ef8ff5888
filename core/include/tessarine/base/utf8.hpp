#pragma once
// UTF-8 helpers for texts that come from the file system or from untrusted bytes: invalid
// sequences become U+FFFD (one per maximal ill-formed subpart, the usual lossy conversion).

#include <string>
#include <string_view>

namespace tessarine {

std::u32string utf8_decode_lossy(std::string_view bytes);
std::string utf8_encode(std::u32string_view text);
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Unicode White_Space property.
bool is_unicode_space(char32_t c);

// `text` without Unicode white space at both ends.
std::u32string_view trim_unicode_space(std::u32string_view text);
// The same on UTF-8 text; invalid bytes are not white space and stay.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace tessarine
