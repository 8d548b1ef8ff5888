/*
 * Makes, reads and writes 16-byte ids in the text forms of a UUID. `Id::parse` chooses by length
 * and strips braces, prefix and hyphens until `parse_plain` gets 32 hex digits. `parse_written`
 * takes only the form `write` produces, so a text it accepts comes back unchanged from `str`.
 */
#include "tessarine/base/id.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace tessarine {

namespace {

// The value of each hex digit, -1 for every other byte: ids are read for every record.
constexpr std::array<int8_t, 256> kHexValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c)
    values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  return values;
}();

// `char` may be signed; without the cast a byte above 0x7F could give a negative index.
int hex_value(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

std::optional<Id> parse_plain(std::string_view hex32) {
  if (hex32.size() != 32) return std::nullopt;
  Id id;
  for (size_t i = 0; i < 16; ++i) {
    int hi = hex_value(hex32[2 * i]), lo = hex_value(hex32[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The high digit comes first: "4f" gives 4 << 4 | 15 = 79.
    id.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return id;
}

std::optional<Id> parse_hyphenated(std::string_view s) {
  // With 4 of 36 characters skipped, exactly 32 fill `plain`. A hyphen anywhere else fails later
  // as a non-hex digit.
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') {
    return std::nullopt;
  }
  // On the stack: ids are read for every record of a library.
  char plain[32];
  size_t n = 0;
  for (size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    plain[n++] = s[i];
  }
  return parse_plain(std::string_view(plain, n));
}

// Only `s` is folded, so `prefix` must be given in lower case.
bool iequals_prefix(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Id Id::random() {
  Id id;
  size_t got = 0;
  // `getrandom` may deliver fewer bytes than asked for, so the loop goes on behind those already
  // filled.
  while (got < id.bytes.size()) {
    ssize_t n = getrandom(id.bytes.data() + got, id.bytes.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::abort();  // no entropy source at all: nothing sensible can go on
    }
    got += static_cast<size_t>(n);
  }
  // Sets the version 4 and variant bits of a random UUID: 0xFF becomes 0x4F here and 0xBF in byte
  // 8.
  id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);
  id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);
  return id;
}

std::optional<Id> Id::parse(std::string_view text) {
  switch (text.size()) {
    case 32:
      return parse_plain(text);
    case 36:
      return parse_hyphenated(text);
    case 38:
      if (text.front() != '{' || text.back() != '}') return std::nullopt;
      return parse_hyphenated(text.substr(1, 36));
    case 45:
      if (!iequals_prefix(text, "urn:uuid:")) return std::nullopt;
      return parse_hyphenated(text.substr(9));
    default:
      return std::nullopt;
  }
}

// Fills all 36 characters, 32 digits and 4 hyphens, and adds no terminator; readers of `out` must
// pass the length.
void Id::write(char (&out)[36]) const {
  static const char* digits = "0123456789abcdef";
  size_t n = 0;
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out[n++] = '-';
    out[n++] = digits[bytes[i] >> 4];
    out[n++] = digits[bytes[i] & 0xF];
  }
}

std::string Id::str() const {
  char out[36];
  write(out);
  return std::string(out, 36);
}

std::optional<Id> Id::parse_written(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  for (char c : text)
    if (c >= 'A' && c <= 'F') return std::nullopt;
  return parse_hyphenated(text);
}

bool Id::is_nil() const {
  for (auto b : bytes)
    if (b) return false;
  return true;
}

}  // namespace tessarine
