#include "tessarine/text/utf16_positions.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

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

// The end of the run of ASCII bytes from `i`, at most `limit`. Notes are mostly ASCII, and
// every key press of a formatting command scans the whole note, so eight bytes are tested at once.
size_t ascii_run(std::string_view s, size_t i, size_t limit) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  while (limit - i >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits) break;
    i += 8;
  }
  while (i < limit && static_cast<uint8_t>(s[i]) < 0x80) ++i;
  return i;
}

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
    const size_t run = ascii_run(s, i, end);
    units += run - i;
    i = run;
    if (i == end) break;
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
    const size_t wanted = position - units;
    const size_t run = ascii_run(s, i, s.size() - i > wanted ? i + wanted : s.size());
    units += run - i;
    i = run;
    if (i == s.size() || units == position) break;
    const Char c = char_at(s, i);
    if (units + c.units > position) break;  // between the halves of a surrogate pair
    i += c.bytes;
    units += c.units;
  }
  return i;
}

std::u16string to_utf16(std::string_view s) {
  // Never more units than bytes: filled in place, then cut to what was written.
  std::u16string out(s.size(), u'\0');
  size_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    const size_t run = ascii_run(s, i, s.size());
    for (; i < run; ++i) out[n++] = static_cast<char16_t>(s[i]);
    if (i == s.size()) break;
    const Char c = char_at(s, i);
    i += c.bytes;
    if (c.units == 1) {
      out[n++] = static_cast<char16_t>(c.scalar);
    } else {
      out[n++] = static_cast<char16_t>(U16_LEAD(c.scalar));
      out[n++] = static_cast<char16_t>(U16_TRAIL(c.scalar));
    }
  }
  out.resize(n);
  return out;
}

}  // namespace tessarine::text
