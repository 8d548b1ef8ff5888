#include "tessarine/metadata/html_text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tessarine::metadata {

namespace {

struct NamedReference {
  std::string_view name;
  std::string_view utf8;
};

// Only these names are decoded; "nbsp" deliberately gives a plain space so that collapsing
// white space afterwards folds it like any other blank.
constexpr std::array<NamedReference, 16> kNamedReferences{{
    {"lt", "<"},
    {"gt", ">"},
    {"amp", "&"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", " "},
    {"copy", "\u00A9"},
    {"mdash", "\u2014"},
    {"ndash", "\u2013"},
    {"laquo", "\u00AB"},
    {"raquo", "\u00BB"},
    {"lsquo", "\u2018"},
    {"rsquo", "\u2019"},
    {"ldquo", "\u201C"},
    {"rdquo", "\u201D"},
    {"hellip", "\u2026"},
}};

// A reference's name ends at a ";" within the 12 bytes that start at its "&".
constexpr size_t kLookAhead = 12;

int digit_value(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (base == 16 && c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (base == 16 && c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v;
}

// An unsigned 32-bit number: one optional leading "+", then at least one digit.
std::optional<uint32_t> parse_u32(std::string_view s, unsigned base) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) {
    int d = digit_value(c, base);
    if (d < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(d);
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

bool is_scalar_value(uint32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

void append_code_point(std::string& out, uint32_t cp) {
  char buf[4];
  size_t n = 0;
  U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(cp));
  out.append(buf, n);
}

// Appends the character of reference `name` and tells whether it was one.
bool append_reference(std::string& out, std::string_view name) {
  if (name.size() >= 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X')) {
    auto cp = parse_u32(name.substr(2), 16);
    if (!cp || !is_scalar_value(*cp)) return false;
    append_code_point(out, *cp);
    return true;
  }
  if (!name.empty() && name[0] == '#') {
    auto cp = parse_u32(name.substr(1), 10);
    if (!cp || !is_scalar_value(*cp)) return false;
    append_code_point(out, *cp);
    return true;
  }
  for (const auto& ref : kNamedReferences) {
    if (ref.name == name) {
      out.append(ref.utf8);
      return true;
    }
  }
  return false;
}

// The code point at `i` and the index after it; an ill-formed sequence gives a negative value.
UChar32 next_code_point(std::string_view s, size_t& i) {
  UChar32 c;
  int32_t pos = static_cast<int32_t>(i);
  U8_NEXT(s.data(), pos, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(pos);
  return c;
}

bool is_white(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

std::string decode_html_entities(std::string_view text) {
  size_t amp = text.find('&');
  if (amp == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());  // a reference never decodes to more bytes than it occupies
  size_t pos = 0;
  while (amp != std::string_view::npos) {
    out.append(text.substr(pos, amp - pos));
    // A ";" byte is never part of a multi-byte character, so cutting the window at a byte
    // boundary finds the same ";" as cutting it before a split character would.
    std::string_view window = text.substr(amp, kLookAhead);
    size_t semi = window.find(';');
    if (semi != std::string_view::npos && append_reference(out, window.substr(1, semi - 1))) {
      pos = amp + semi + 1;
    } else {
      out.push_back('&');
      pos = amp + 1;
    }
    amp = text.find('&', pos);
  }
  out.append(text.substr(pos));
  return out;
}

std::string collapse_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  bool pending_space = false;
  while (i < text.size()) {
    size_t start = i;
    if (is_white(next_code_point(text, i))) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.append(text.substr(start, i - start));
  }
  return out;
}

std::string_view trim_whitespace(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t next = begin;
    if (!is_white(next_code_point(text, next))) break;
    begin = next;
  }
  size_t end = text.size();
  while (end > begin) {
    int32_t pos = static_cast<int32_t>(end);
    UChar32 c;
    U8_PREV(text.data(), static_cast<int32_t>(begin), pos, c);
    if (!is_white(c)) break;
    end = static_cast<size_t>(pos);
  }
  return text.substr(begin, end - begin);
}

std::string to_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  bool valid = true;
  // Most pages are valid: check first and copy in one step.
  while (valid && i < length) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, length, c);
    valid = c >= 0;
  }
  if (valid) return std::string(bytes);

  std::string out;
  out.reserve(bytes.size() + 16);
  i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);  // steps over one maximal ill-formed subpart at a time
    if (c < 0) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
  }
  return out;
}

}  // namespace tessarine::metadata
