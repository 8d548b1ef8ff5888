#include "tessarine/library/model/color_list.hpp"

#include <cstring>
#include <utility>

namespace tessarine {

namespace {

enum class Letters { None, Upper, Lower };

// Six hex digits whose letters share one case: the only texts that are made again byte for
// byte from their value and that case.
bool read_packable(std::string_view s, uint32_t& value, Letters& letters) {
  if (s.size() != 6) return false;
  value = 0;
  letters = Letters::None;
  for (char c : s) {
    uint32_t d;
    Letters seen = Letters::None;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
      seen = Letters::Upper;
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
      seen = Letters::Lower;
    } else {
      return false;
    }
    if (seen != Letters::None) {
      if (letters != Letters::None && letters != seen) return false;
      letters = seen;
    }
    value = value << 4 | d;
  }
  return true;
}

std::string hex_text(uint32_t value, bool lower) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string s(6, '0');
  for (int i = 5; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = digits[value & 15];
  return s;
}

}  // namespace

ColorList::ColorList(std::initializer_list<std::string_view> texts) : ColorList() {
  for (std::string_view t : texts) push_back(t);
}

ColorList::ColorList(const std::vector<std::string>& texts) : ColorList() {
  for (const std::string& t : texts) push_back(t);
}

ColorList& ColorList::operator=(const ColorList& other) {
  if (this == &other) return *this;
  if (other.is_packed()) {
    clear();
    std::memcpy(raw_, other.raw_, sizeof raw_);
  } else {
    copy_texts(other);
  }
  return *this;
}

void ColorList::copy_texts(const ColorList& other) {
  auto* copy = new std::vector<std::string>(*other.held_texts());
  clear();
  hold_texts(copy);
}

ColorList& ColorList::operator=(ColorList&& other) noexcept {
  if (this == &other) return *this;
  clear();
  std::memcpy(raw_, other.raw_, sizeof raw_);  // the texts' pointer too, when held
  std::memset(other.raw_, 0, sizeof other.raw_);
  return *this;
}

std::vector<std::string>* ColorList::held_texts() const {
  std::vector<std::string>* texts;
  std::memcpy(&texts, raw_, sizeof texts);
  return texts;
}

void ColorList::hold_texts(std::vector<std::string>* texts) {
  std::memset(raw_, 0, sizeof raw_);
  std::memcpy(raw_, &texts, sizeof texts);
  raw_[kHead] = kTexts;
}

size_t ColorList::size() const { return is_packed() ? packed_count() : held_texts()->size(); }

uint32_t ColorList::packed_value(size_t i) const {
  const uint8_t* p = raw_ + 3 * i;
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

bool ColorList::packed_has_letters() const {
  for (size_t i = 0; i < packed_count(); ++i) {
    uint32_t v = packed_value(i);
    for (int n = 0; n < 6; ++n, v >>= 4)
      if ((v & 15) >= 10) return true;
  }
  return false;
}

std::string ColorList::operator[](size_t i) const {
  if (!is_packed()) return (*held_texts())[i];
  return hex_text(packed_value(i), (head() & kLower) != 0);
}

std::vector<std::string> ColorList::texts() const {
  if (!is_packed()) return *held_texts();
  std::vector<std::string> out;
  out.reserve(packed_count());
  for (size_t i = 0; i < packed_count(); ++i) out.push_back((*this)[i]);
  return out;
}

std::optional<uint32_t> ColorList::packed(size_t i) const {
  if (!is_packed()) return std::nullopt;
  return packed_value(i);
}

void ColorList::to_texts() { hold_texts(new std::vector<std::string>(texts())); }

void ColorList::push_back(std::string_view text) {
  if (is_packed()) {
    uint32_t value;
    Letters letters;
    const size_t n = packed_count();
    bool fits = n < kPackedMax && read_packable(text, value, letters);
    // The list keeps one case for the letters of all its colours: a colour whose letters are
    // of the other case is held as text, and so is the whole list then.
    if (fits && letters != Letters::None && packed_has_letters())
      fits = (letters == Letters::Lower) == ((head() & kLower) != 0);
    if (fits) {
      uint8_t* p = raw_ + 3 * n;
      p[0] = static_cast<uint8_t>(value >> 16);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value);
      // The case bit is set only when letters show it, so that one list of texts has one form.
      uint8_t lower = head() & kLower;
      if (letters == Letters::Lower) lower = kLower;
      if (letters == Letters::Upper) lower = 0;
      raw_[kHead] = static_cast<uint8_t>((n + 1) | lower);
      return;
    }
    to_texts();
  }
  held_texts()->emplace_back(text);
}

void ColorList::clear() {
  if (!is_packed()) delete held_texts();
  std::memset(raw_, 0, sizeof raw_);
}

bool operator==(const ColorList& a, const ColorList& b) {
  // One list of texts has one packed form: the bytes past the count are zero in both.
  if (a.is_packed() && b.is_packed()) return std::memcmp(a.raw_, b.raw_, sizeof a.raw_) == 0;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace tessarine
