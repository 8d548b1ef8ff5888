#pragma once
// Identifiers: version-4 UUIDs, written hyphenated in lower case, read in four forms.

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine {

struct Id {
  std::array<uint8_t, 16> bytes{};

  // A new random version-4 identifier (getrandom()).
  static Id random();
  // Accepts, in either case: hyphenated (36), 32 plain hex digits, "{hyphenated}" (38),
  // "urn:uuid:hyphenated" (45). Anything else is not an id.
  static std::optional<Id> parse(std::string_view text);

  // The written form: hyphenated lower case, 36 characters.
  std::string str() const;
  // The written form into `out`, without allocating.
  void write(char (&out)[36]) const;
  // Only the written form, byte for byte what `str` gives: ids taken from paths that must be
  // made again exactly as they were.
  static std::optional<Id> parse_written(std::string_view text);
  bool is_nil() const;

  friend bool operator==(const Id&, const Id&) = default;
  friend auto operator<=>(const Id&, const Id&) = default;
};

struct IdHash {
  size_t operator()(const Id& id) const noexcept {
    uint64_t a, b;
    std::memcpy(&a, id.bytes.data(), 8);
    std::memcpy(&b, id.bytes.data() + 8, 8);
    return static_cast<size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
  }
};

}  // namespace tessarine

template <>
struct std::hash<tessarine::Id> : tessarine::IdHash {};
