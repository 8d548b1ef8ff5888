/*
 * Trims, lowercases, compares and repairs byte strings that are meant to be UTF-8 but may not be.
 * The code-point functions walk the text by asking valid_sequence_length for the size of the
 * sequence at the current byte, where 0 marks ill-formed input, and call decode_valid only on a
 * nonzero answer. Trimming and space removal leave ill-formed bytes in place, while
 * next_code_point and utf8_lossy turn them into U+FFFD. The two ASCII helpers work on bytes and
 * need no decoding.
 */
#include "tessarine/import/text_util.hpp"

namespace tessarine::import {

// Matches Unicode's White_Space property, so the zero width space 0x200B, just past the range in
// the default case, counts as text.
bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Length of a valid UTF-8 sequence starting at `pos`, 0 when the bytes there are not one.
size_t valid_sequence_length(std::string_view s, size_t pos) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads without a bounds check, so pos must be below s.size().
  unsigned char c = b(pos);
  if (c < 0x80) return 1;
  size_t left = s.size() - pos;
  auto cont = [&](size_t i) { return i < left && (b(pos + i) & 0xC0) == 0x80; };
  // The leads 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to 0.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (left < 2) return 0;
    unsigned char c1 = b(pos + 1);
    // After 0xE0 a second byte below 0xA0 would be an overlong form, and after 0xED one above 0x9F
    // would encode a surrogate.
    bool ok1 = (c == 0xE0)   ? (c1 >= 0xA0 && c1 <= 0xBF)
               : (c == 0xED) ? (c1 >= 0x80 && c1 <= 0x9F)
                             : (c1 & 0xC0) == 0x80;
    return ok1 && cont(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (left < 2) return 0;
    unsigned char c1 = b(pos + 1);
    // The narrowed ranges bar overlong forms after 0xF0 and values above 0x10FFFF after 0xF4.
    bool ok1 = (c == 0xF0)   ? (c1 >= 0x90 && c1 <= 0xBF)
               : (c == 0xF4) ? (c1 >= 0x80 && c1 <= 0x8F)
                             : (c1 & 0xC0) == 0x80;
    return ok1 && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

// Bytes of the maximal prefix of an ill-formed sequence at `pos` (at least 1), following the
// Unicode recommendation for U+FFFD substitution.
size_t invalid_sequence_length(std::string_view s, size_t pos) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(pos);
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF)
    need = 1;
  else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  size_t n = 1;
  // Only the first continuation byte has the narrowed range. For E2 82 41 the 82 is accepted and
  // 41 stops the loop, giving 2, so the letter A survives as text of its own.
  for (size_t i = 0; i < need && pos + n < s.size(); ++i) {
    unsigned char x = b(pos + n);
    if (i == 0 ? (x < lo || x > hi) : (x & 0xC0) != 0x80) break;
    ++n;
  }
  return n;
}

// Does no checking: len must come from valid_sequence_length at the same pos. E2 82 AC gives
// 0x2000 | 0x80 | 0x2C = 0x20AC.
char32_t decode_valid(std::string_view s, size_t pos, size_t len) {
  auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[pos + i])); };
  switch (len) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

}  // namespace

// Needs pos below text.size(). An ill-formed sequence advances one byte at a time, so a cut-off E2
// 82 yields U+FFFD twice here but once in utf8_lossy.
char32_t next_code_point(std::string_view text, size_t& pos) {
  size_t len = valid_sequence_length(text, pos);
  if (len == 0) {
    ++pos;
    return 0xFFFD;
  }
  char32_t c = decode_valid(text, pos, len);
  pos += len;
  return c;
}

std::string_view trim_unicode(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t p = start;
    size_t len = valid_sequence_length(text, p);
    if (len == 0 || !is_unicode_space(decode_valid(text, p, len))) break;
    start += len;
  }
  size_t end = text.size();
  while (end > start) {
    // Step back to the start of the last code point.
    size_t p = end - 1;
    while (p > start && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80 && end - p < 4) --p;
    size_t len = valid_sequence_length(text, p);
    // The sequence found must end exactly at end. With a stray continuation byte after a space,
    // the step back lands on the space, whose length 1 falls short of end, and trimming stops.
    if (len == 0 || p + len != end || !is_unicode_space(decode_valid(text, p, len))) break;
    end = p;
  }
  return text.substr(start, end - start);
}

// An ill-formed byte stops the trimming, so it counts as non-space.
bool has_non_space(std::string_view text) { return !trim_unicode(text).empty(); }

std::string remove_unicode_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = valid_sequence_length(text, pos);
    if (len == 0) {
      out += text[pos++];
      continue;
    }
    if (!is_unicode_space(decode_valid(text, pos, len))) out.append(text.substr(pos, len));
    pos += len;
  }
  return out;
}

// Bytes from 0x80 up are left alone, so multi-byte sequences stay intact.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t len = valid_sequence_length(bytes, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t len = valid_sequence_length(bytes, pos);
    if (len) {
      out.append(bytes.substr(pos, len));
      pos += len;
    } else {
      // These three bytes are U+FFFD in UTF-8; a single bad byte thus grows to three, and the
      // result can outgrow the reserved size.
      out += "\xEF\xBF\xBD";
      pos += invalid_sequence_length(bytes, pos);
    }
  }
  return out;
}

}  // namespace tessarine::import
