#pragma once
// The name of an asset's file inside its board's "assets" folder. The program names the files it
// adds after an item id, optionally followed by "-" and six hex digits, then a dot and the
// extension of a type it detects ("{id}-1a2b3c.jpg", "{id}.png"); such a name is kept as the
// id's sixteen bytes, the digits' three and the extension's number, inside the name itself, so a
// quarter of a million assets hold no heap block for their names. Any other name (another
// program's, a hostile file's) is kept as the text it was given, so it is written back byte for
// byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarine {

class AssetFileName {
 public:
  AssetFileName() noexcept : raw_{} {}  // the empty text
  AssetFileName(std::string_view text);
  AssetFileName(const char* text) : AssetFileName(std::string_view(text)) {}
  AssetFileName(const std::string& text) : AssetFileName(std::string_view(text)) {}
  AssetFileName(const AssetFileName& other);
  AssetFileName(AssetFileName&& other) noexcept;
  AssetFileName& operator=(const AssetFileName& other);
  AssetFileName& operator=(AssetFileName&& other) noexcept;
  ~AssetFileName() { release(); }

  // The name, exactly as it was given.
  std::string str() const;
  bool empty() const { return raw_[kHead] == 0; }
  // Whether the name is held as its parts (no heap block); for the memory reports and tests.
  bool is_compact() const { return (raw_[kHead] & kCompact) != 0; }

  friend bool operator==(const AssetFileName& a, const AssetFileName& b);
  friend bool operator==(const AssetFileName& a, std::string_view b);
  friend bool operator==(const AssetFileName& a, const char* b) { return a == std::string_view(b); }
  friend bool operator==(const AssetFileName& a, const std::string& b) {
    return a == std::string_view(b);
  }

 private:
  // Twenty-four bytes. Compact: the id's bytes, then the three bytes of the six digits, then
  // the extension's number; held as text: the pointer to the owned text first. The last byte
  // says which, and whether a compact name has the digits; all zero is the empty name.
  static constexpr size_t kHead = 23;
  static constexpr uint8_t kCompact = 0x01;
  static constexpr uint8_t kDigits = 0x02;
  static constexpr uint8_t kText = 0x04;

  const std::string& text() const;
  void hold(std::string* text);
  void release();

  alignas(void*) uint8_t raw_[24];
};

}  // namespace tessarine
