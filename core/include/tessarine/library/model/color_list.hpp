#pragma once
// The palette of an asset: a short list of colour texts, as enrichment made them or as the item
// file held them. A quarter of a million items hold a palette each, and a list of strings costs a
// heap block per list and per long text, so the usual palette (up to five colours of six hex
// digits, their letters all in one case) is kept packed as three bytes a colour inside the list
// itself, with no heap block at all. Any other list (more colours, other texts, hostile values)
// is kept as the texts it was given. Either way the texts read back are exactly those given, so
// a file is written back byte for byte as it was read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine {

class ColorList {
 public:
  // The most colours kept packed; enrichment makes at most five.
  static constexpr size_t kPackedMax = 5;

  ColorList() noexcept : raw_{} {}
  ColorList(std::initializer_list<std::string_view> texts);
  ColorList(const std::vector<std::string>& texts);
  // Packed lists copy as the sixteen bytes they are.
  ColorList(const ColorList& other) : ColorList() {
    if (other.is_packed())
      std::memcpy(raw_, other.raw_, sizeof raw_);
    else
      copy_texts(other);
  }
  ColorList(ColorList&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);  // the texts' pointer too, when held
    std::memset(other.raw_, 0, sizeof other.raw_);
  }
  ColorList& operator=(const ColorList& other);
  ColorList& operator=(ColorList&& other) noexcept;
  ~ColorList() {
    if (!is_packed()) clear();
  }

  size_t size() const;
  bool empty() const { return size() == 0; }
  // The text of colour `i` (below size()), exactly as it was given.
  std::string operator[](size_t i) const;
  std::string front() const { return (*this)[0]; }
  std::vector<std::string> texts() const;
  // The value (0xRRGGBB) of colour `i` when it is held packed; none when it is held as a text,
  // which then has to be read as such.
  std::optional<uint32_t> packed(size_t i) const;
  // Whether the list is held packed (no heap block); for the memory reports and tests.
  bool is_packed() const { return (head() & kTexts) == 0; }

  void push_back(std::string_view text);
  void clear();

  friend bool operator==(const ColorList& a, const ColorList& b);

 private:
  // Sixteen bytes: three a packed colour, then the head in the last byte: the count of packed
  // colours in its low bits, whether their letters are lower-case, and whether the list is held
  // as texts instead (then the first bytes hold the pointer to the texts, which the list owns).
  static constexpr uint8_t kCountMask = 0x07;
  static constexpr uint8_t kLower = 0x08;
  static constexpr uint8_t kTexts = 0x80;
  static constexpr size_t kHead = 15;

  uint8_t head() const { return raw_[kHead]; }
  size_t packed_count() const { return head() & kCountMask; }
  uint32_t packed_value(size_t i) const;
  bool packed_has_letters() const;
  std::vector<std::string>* held_texts() const;
  void hold_texts(std::vector<std::string>* texts);
  void to_texts();
  void copy_texts(const ColorList& other);

  alignas(void*) uint8_t raw_[16];
};

}  // namespace tessarine
