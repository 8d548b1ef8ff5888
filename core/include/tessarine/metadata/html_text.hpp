#pragma once
// Small pure text functions that turn text taken out of HTML into text fit for a title or a
// description. None of them fails.

#include <string>
#include <string_view>

namespace tessarine::metadata {

// Replaces the character references it knows (16 names, decimal and hexadecimal numbers that
// are Unicode scalar values) and keeps everything else as written. UTF-8 in and out.
std::string decode_html_entities(std::string_view text);

// The words of `text` (split at runs of Unicode White_Space) joined by single spaces.
std::string collapse_whitespace(std::string_view text);

// `text` without Unicode White_Space at either end.
std::string_view trim_whitespace(std::string_view text);

// `bytes` as valid UTF-8: each maximal invalid subsequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace tessarine::metadata
