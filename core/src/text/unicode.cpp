/*
 * Lowers, trims, splits, counts, cuts and repairs UTF-8 text. Trimming, splitting, counting,
 * truncating and validating step through next_char or prev_char, where an ill-formed sequence is
 * one step with a negative value. append_lower tries a bytewise pass first and hands the whole
 * text to ICU when that meets a character it cannot lower. Trimmed and split results are views
 * into the caller's text and must not outlive it.
 */
#include "tessarine/text/unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessarine::text {

namespace {

// One decoding step: the scalar value at `i` (negative for an invalid sequence) and `i` moved on.
int32_t next_char(std::string_view s, size_t& i) {
  int32_t c;
  int32_t pos = static_cast<int32_t>(i);
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(pos);
  return c;
}

// The mirror of next_char: reads the character that ends just before `end` and moves `end` to its
// start. `end` must be above 0.
int32_t prev_char(std::string_view s, size_t& end) {
  int32_t c;
  int32_t pos = static_cast<int32_t>(end);
  U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), 0, pos, c);
  end = static_cast<size_t>(pos);
  return c;
}

// An ill-formed sequence is negative and so never white space; trimming stops at it.
bool ws(int32_t c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

void append_lower(std::string& out, std::string_view s) {
  // One pass copies and lowers ASCII text and the Latin-1 letters (U+00C0..U+00DE lower to
  // U+00E0..U+00FE, all but the multiplication sign); text with any other character goes to ICU.
  const size_t at = out.size();
  out.resize(at + s.size());
  char* d = out.data() + at;
  bool other = false;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Below 'A' the difference wraps to a huge unsigned value, so one comparison tests both ends
      // of A..Z.
      d[i] = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + 32 : c);
      continue;
    }
    if (c != 0xC3 || i + 1 == s.size()) {
      other = true;
      break;
    }
    unsigned char next = static_cast<unsigned char>(s[i + 1]);
    if (next < 0x80 || next > 0xBF) {
      other = true;
      break;
    }
    d[i] = static_cast<char>(c);
    // C3 89 (É) becomes C3 A9 (é): only the second byte changes, so the length stays the same and
    // the result fits the space reserved above.
    d[i + 1] = static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
    ++i;
  }
  if (!other) return;
  // The partly lowered copy has to go first, because the sink appends to out and ICU starts again
  // at the beginning of s. Its result may differ in length from s.
  out.resize(at);
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink,
                            nullptr, status);
}

std::string lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  append_lower(out, s);
  return out;
}

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

bool contains_white_space(std::string_view s) {
  for (size_t i = 0; i < s.size();)
    if (ws(next_char(s, i))) return true;
  return false;
}

std::string_view trim_start(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Decoding on a copy of the position keeps the first character that is not white space in the
    // result.
    size_t next = i;
    if (!ws(next_char(s, next))) break;
    i = next;
  }
  return s.substr(i);
}

std::string_view trim_end(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t prev = end;
    if (!ws(prev_char(s, prev))) break;
    end = prev;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

void erase_all(std::string& s, std::string_view mark) {
  // An empty mark would match at every position without moving i, and the loop would not end.
  if (mark.empty()) return;
  size_t out = 0;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, mark.size(), mark) == 0) {
      i += mark.size();
    } else {
      // out never passes i, so bytes still to be compared are intact. Text joined by a removal is
      // not searched again: erasing "ab" from "aabb" leaves "ab".
      s[out++] = s[i++];
    }
  }
  s.resize(out);
}

std::vector<std::string_view> split_white_space(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0, i = 0;
  while (i < s.size()) {
    size_t at = i;
    if (ws(next_char(s, i))) {
      // Neighbouring separators give no empty piece: "a  b" yields "a" and "b".
      if (at > start) out.push_back(s.substr(start, at - start));
      start = i;
    }
  }
  if (s.size() > start) out.push_back(s.substr(start));
  return out;
}

size_t char_count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) next_char(s, i);
  return n;
}

std::string truncate_chars(std::string_view s, size_t n) {
  size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    next_char(s, i);
    ++count;
  }
  std::string out(s.substr(0, i));
  // Only text that was cut gets the ellipsis, on top of its n characters: "abc" becomes "ab…" for
  // n = 2 and stays "abc" for n = 3.
  if (i < s.size()) out += "\u2026";
  return out;
}

bool is_valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();)
    if (next_char(s, i) < 0) return false;
  return true;
}

std::string lossy_utf8(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    if (next_char(s, i) < 0)
      out += "\uFFFD";
    else
      out.append(s.substr(at, i - at));
  }
  return out;
}

// The range of c decides the number of bytes, and each byte after the first carries six bits:
// U+20AC takes three, E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tessarine::text
