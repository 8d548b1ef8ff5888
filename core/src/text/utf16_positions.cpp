#include "tessarine/text/utf16_positions.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tessarine::text {

namespace {

struct Char {
  size_t bytes;     // 1 for each byte of an ill-formed sequence
  size_t units;     // UTF-16 code units
  char32_t scalar;  // U+FFFD for an ill-formed byte
};

Char char_at(std::string_view s, size_t i) {
  const auto byte = static_cast<uint8_t>(s[i]);
  if (byte < 0x80) return {1, 1, byte};
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  size_t next = i;
  UChar32 c;
  U8_NEXT(p, next, s.size(), c);
  if (c < 0) return {1, 1, 0xFFFD};
  return {next - i, c > 0xFFFF ? 2u : 1u, static_cast<char32_t>(c)};
}

bool is_trail(char c) { return U8_IS_TRAIL(static_cast<uint8_t>(c)); }

}  // namespace

size_t char_start(std::string_view s, size_t offset) {
  if (offset >= s.size()) return s.size();
  if (!is_trail(s[offset])) return offset;
  // A sequence is at most four bytes: its lead lies at most three bytes back, with only trail
  // bytes between. Any other trail byte stands alone.
  size_t lead = offset;
  while (lead > 0 && offset - lead < 3 && is_trail(s[lead])) --lead;
  if (is_trail(s[lead])) return offset;
  return lead + char_at(s, lead).bytes > offset ? lead : offset;
}

size_t utf16_length(std::string_view s) { return utf16_position(s, s.size()); }

size_t utf16_position(std::string_view s, size_t byte_offset) {
  const size_t end = char_start(s, byte_offset);
  size_t units = 0;
  size_t i = 0;
  while (i < end) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const Char c = char_at(s, i);
    i += c.bytes;
    units += c.units;
  }
  return units;
}

size_t utf8_offset(std::string_view s, size_t position) {
  size_t units = 0;
  size_t i = 0;
  while (i < s.size() && units < position) {
    const Char c = static_cast<uint8_t>(s[i]) < 0x80 ? Char{1, 1, 0} : char_at(s, i);
    if (units + c.units > position) break;  // between the halves of a surrogate pair
    i += c.bytes;
    units += c.units;
  }
  return i;
}

std::u16string to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const Char c = char_at(s, i);
    i += c.bytes;
    if (c.units == 1) {
      out.push_back(static_cast<char16_t>(c.scalar));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c.scalar)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c.scalar)));
    }
  }
  return out;
}

}  // namespace tessarine::text
