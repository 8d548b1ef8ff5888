/*
 * Keeps a media type in one integer: either an index into a shared table of known types, or the
 * address of a heap string that this object owns.
 */
#include "tessarine/library/model/media_type.hpp"

#include <array>

#include "tessarine/library/model/asset_kind.hpp"

namespace tessarine {

namespace {

// The empty text first, then the type of every kind the program detects for a file it adds.
const std::array<std::string, kAssetKinds.size() + 1>& known() {
  // Built once, on first use, and kept, because str() hands out references into it.
  static const auto table = [] {
    std::array<std::string, kAssetKinds.size() + 1> t;
    for (size_t i = 0; i < kAssetKinds.size(); ++i) t[i + 1] = kAssetKinds[i].mime;
    return t;
  }();
  return table;
}

}  // namespace

MediaType::MediaType(std::string_view text) {
  const auto& table = known();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == text) {
      // Index 3 is stored as 7, and 7 >> 1 gives 3 back. The odd value marks a known type, as a
      // string's address is even.
      v_ = i * 2 + 1;
      return;
    }
  }
  v_ = own(std::string(text));
}

uintptr_t MediaType::own(const std::string& text) {
  return reinterpret_cast<uintptr_t>(new std::string(text));
}

void MediaType::release() {
  if (!is_known()) delete reinterpret_cast<std::string*>(v_);
  v_ = kEmpty;
}

MediaType& MediaType::operator=(const MediaType& other) {
  if (this == &other) return *this;
  // The new string is made before the old one is released, so a failed allocation changes nothing.
  const uintptr_t v = other.is_known() ? other.v_ : own(other.str());
  release();
  v_ = v;
  return *this;
}

MediaType& MediaType::operator=(MediaType&& other) noexcept {
  if (this == &other) return *this;
  release();
  v_ = other.v_;
  other.v_ = kEmpty;
  return *this;
}

const std::string& MediaType::str() const {
  if (is_known()) return known()[v_ >> 1];
  return *reinterpret_cast<const std::string*>(v_);
}

}  // namespace tessarine
