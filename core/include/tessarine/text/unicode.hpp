#pragma once
// Unicode text helpers over UTF-8: full lower-casing, White_Space trimming and splitting,
// and counting in scalar values. Invalid byte sequences are never white space and count as
// one character each; lower-casing passes them through unchanged.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::text {

// Full Unicode lower-casing, independent of any locale (final sigma included).
std::string lower(std::string_view s);
// Appends the lower-cased `s` to `out`; ASCII text takes a fast path.
void append_lower(std::string& out, std::string_view s);

// The Unicode White_Space property.
bool is_white_space(char32_t c);
bool contains_white_space(std::string_view s);

std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);

// The pieces between runs of white space; empty pieces are dropped.
std::vector<std::string_view> split_white_space(std::string_view s);

// Removes every occurrence of `mark`, scanning left to right without looking back.
void erase_all(std::string& s, std::string_view mark);

// The number of scalar values.
size_t char_count(std::string_view s);
// The first `n` scalar values, followed by "…" when the text was longer.
std::string truncate_chars(std::string_view s, size_t n);

bool is_valid_utf8(std::string_view s);
// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);
// Invalid sequences replaced by U+FFFD.
std::string lossy_utf8(std::string_view s);

}  // namespace tessarine::text
