#pragma once
// The media type of an asset. The types the program gives the files it adds are kept as a number
// into a fixed table, so a quarter of a million assets hold no copy of "image/jpeg" each; any
// other text (an earlier version's, another program's, a hostile file's) is kept as it was
// given, so it is written back byte for byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarine {

class MediaType {
 public:
  MediaType() noexcept = default;  // the empty text
  MediaType(std::string_view text);
  MediaType(const char* text) : MediaType(std::string_view(text)) {}
  MediaType(const std::string& text) : MediaType(std::string_view(text)) {}
  MediaType(const MediaType& other) : v_(other.v_) {
    if (!other.is_known()) v_ = own(other.str());
  }
  MediaType(MediaType&& other) noexcept : v_(other.v_) { other.v_ = kEmpty; }
  MediaType& operator=(const MediaType& other);
  MediaType& operator=(MediaType&& other) noexcept;
  ~MediaType() { release(); }

  const std::string& str() const;
  bool empty() const { return str().empty(); }
  // Whether the text is one of the table's (no heap block); for the memory reports and tests.
  bool is_known() const { return (v_ & 1) != 0; }

  friend bool operator==(const MediaType& a, const MediaType& b) { return a.str() == b.str(); }
  friend bool operator==(const MediaType& a, std::string_view b) {
    return std::string_view(a.str()) == b;
  }
  friend bool operator==(const MediaType& a, const char* b) { return a.str() == b; }
  friend bool operator==(const MediaType& a, const std::string& b) { return a.str() == b; }

 private:
  // Odd: a number into the table (times two, plus one); even: the text owned, on the heap.
  static constexpr uintptr_t kEmpty = 1;
  static uintptr_t own(const std::string& text);
  void release();

  uintptr_t v_ = kEmpty;
};

}  // namespace tessarine
