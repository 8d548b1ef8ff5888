/*
 * Converts between UTF-8 bytes and code points with ICU's macros, checks validity, and trims
 * Unicode white space from either form. Malformed input does not stop the conversions: it becomes
 * U+FFFD. utf8_lossy copies valid input as it is and takes the way through decoding and encoding
 * only for the rest.
 */
#include "tessarine/base/utf8.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tessarine {

std::u32string utf8_decode_lossy(std::string_view bytes) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is room enough.
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t length = bytes.size();
  size_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, length, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::string utf8_encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    uint8_t buf[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(buf, n, 4, static_cast<UChar32>(c), error);
    // Surrogates and values above 0x10FFFF have no UTF-8 form; the three bytes are U+FFFD.
    if (error) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return utf8_encode(utf8_decode_lossy(bytes));
}

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t length = bytes.size();
  size_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for a malformed sequence.
    if (c < 0) return false;
  }
  return true;
}

bool is_unicode_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

std::u32string_view trim_unicode_space(std::u32string_view text) {
  while (!text.empty() && is_unicode_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_unicode_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim_unicode_space(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  size_t begin = 0, end = text.size();
  while (begin < end) {
    size_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  while (end > begin) {
    // The last character starts at most three continuation bytes before the end.
    size_t start = end - 1;
    while (start > begin && end - start < 4 && U8_IS_TRAIL(s[start])) --start;
    // For "a" and U+3000 (E3 80 80), start went back from 3 to 1, and decoding must end exactly at
    // 4. If it ends earlier, the tail is malformed and trimming stops there.
    size_t next = start;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (c < 0 || next != end || !u_isUWhiteSpace(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tessarine
