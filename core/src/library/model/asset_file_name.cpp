/*
 * Holds a file name in one fixed byte array in two forms. A name made of an id, an optional dash
 * with six hex digits and an extension listed in kAssetKinds is packed into the bytes; other
 * non-empty text goes to a heap string whose pointer sits in the same bytes. The byte at kHead
 * tells the forms apart, and all zero bytes mean the empty name. The parsing constructor picks the
 * form and str() rebuilds the text from it. Copies duplicate a held string, while moves take its
 * pointer and zero the source, so one object frees it.
 */
#include "tessarine/library/model/asset_file_name.hpp"

#include <cstring>

#include "tessarine/base/id.hpp"
#include "tessarine/library/model/asset_kind.hpp"

namespace tessarine {

namespace {

int lower_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

AssetFileName::AssetFileName(std::string_view text) : raw_{} {
  if (text.empty()) return;
  // "{id}" or "{id}-{six lower-case hex digits}", then "." and a known extension.
  const std::optional<Id> id =
      text.size() > 36 ? Id::parse_written(text.substr(0, 36)) : std::nullopt;
  std::string_view rest = text.size() > 36 ? text.substr(36) : std::string_view();
  bool digits = false;
  uint32_t value = 0;
  // More than seven characters means a dash, six digits and something after them, so rest[1] to
  // rest[6] can be read.
  if (id && rest.size() > 7 && rest[0] == '-') {
    digits = true;
    for (size_t i = 1; i <= 6 && digits; ++i) {
      const int d = lower_hex(rest[i]);
      digits = d >= 0;
      value = value << 4 | static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    // After a bad digit the dash stays in front, the test for "." fails, and the whole name is
    // held as text.
    if (digits) rest.remove_prefix(7);
  }
  size_t extension = 0;
  if (id && rest.size() > 1 && rest[0] == '.') {
    // The index is stored plus one, which leaves 0 to mean that no extension matched.
    for (size_t i = 0; i < kAssetKinds.size(); ++i)
      if (rest.substr(1) == kAssetKinds[i].extension) extension = i + 1;
  }
  if (!id || !extension) {
    hold(new std::string(text));
    return;
  }
  std::memcpy(raw_, id->bytes.data(), 16);
  raw_[16] = static_cast<uint8_t>(value >> 16);
  raw_[17] = static_cast<uint8_t>(value >> 8);
  raw_[18] = static_cast<uint8_t>(value);
  raw_[19] = static_cast<uint8_t>(extension);
  // kDigits tells "-000000" from no suffix at all, since both leave bytes 16 to 18 zero.
  raw_[kHead] = static_cast<uint8_t>(kCompact | (digits ? kDigits : 0));
}

AssetFileName::AssetFileName(const AssetFileName& other) : raw_{} {
  if (other.raw_[kHead] & kText)
    hold(new std::string(other.text()));
  else
    std::memcpy(raw_, other.raw_, sizeof raw_);
}

AssetFileName::AssetFileName(AssetFileName&& other) noexcept {
  std::memcpy(raw_, other.raw_, sizeof raw_);  // the text's pointer too, when held
  std::memset(other.raw_, 0, sizeof other.raw_);
}

AssetFileName& AssetFileName::operator=(const AssetFileName& other) {
  // The copy is finished before the old value is released, so a failed allocation leaves this name
  // as it was.
  if (this != &other) *this = AssetFileName(other);
  return *this;
}

AssetFileName& AssetFileName::operator=(AssetFileName&& other) noexcept {
  if (this == &other) return *this;
  release();
  std::memcpy(raw_, other.raw_, sizeof raw_);
  std::memset(other.raw_, 0, sizeof other.raw_);
  return *this;
}

const std::string& AssetFileName::text() const {
  std::string* held;
  std::memcpy(&held, raw_, sizeof held);
  return *held;
}

void AssetFileName::hold(std::string* text) {
  std::memset(raw_, 0, sizeof raw_);
  std::memcpy(raw_, &text, sizeof text);
  raw_[kHead] = kText;
}

void AssetFileName::release() {
  if (raw_[kHead] & kText) delete &text();
  std::memset(raw_, 0, sizeof raw_);
}

std::string AssetFileName::str() const {
  if (raw_[kHead] & kText) return text();
  if (!is_compact()) return {};
  Id id;
  std::memcpy(id.bytes.data(), raw_, 16);
  const std::string_view extension = kAssetKinds[raw_[19] - 1].extension;
  std::string out;
  out.reserve(36 + 7 + 1 + extension.size());
  char written[36];
  id.write(written);
  out.append(written, 36);
  if (raw_[kHead] & kDigits) {
    static constexpr char kHex[] = "0123456789abcdef";
    const uint32_t value = uint32_t{raw_[16]} << 16 | uint32_t{raw_[17]} << 8 | raw_[18];
    out += '-';
    // The highest digit comes first and leading zeros stay: 0x0a1b2c is written "0a1b2c".
    for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
  }
  out += '.';
  out.append(extension);
  return out;
}

bool operator==(const AssetFileName& a, const AssetFileName& b) {
  // One name has one form: compact names are equal when their bytes are.
  if (a.is_compact() && b.is_compact()) return std::memcmp(a.raw_, b.raw_, sizeof a.raw_) == 0;
  if (a.is_compact() != b.is_compact()) return false;
  return a.str() == b.str();
}

bool operator==(const AssetFileName& a, std::string_view b) {
  return std::string_view(a.str()) == b;
}

}  // namespace tessarine
