#include "tessarine/base/seahash.hpp"

#include <array>

namespace tessarine {
namespace {

constexpr uint64_t kPrime = 0x6eed0e9da4d94a4fULL;

uint64_t diffuse(uint64_t x) {
  x *= kPrime;
  uint64_t a = x >> 32;
  uint64_t b = x >> 60;
  x ^= a >> b;
  x *= kPrime;
  return x;
}

// Up to eight bytes as a little-endian integer.
uint64_t read_le(std::string_view bytes) {
  uint64_t v = 0;
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

}  // namespace

uint64_t seahash(std::string_view bytes) {
  std::array<uint64_t, 4> lanes = {0x16f11fe89b0d677cULL, 0xb480a793d8e6c86cULL,
                                   0x6fe2e5aaf078ebc9ULL, 0x14f994a4c5259381ULL};
  // Words go to the lanes in turn; a last partial word goes to the next lane as well.
  size_t lane = 0;
  for (size_t at = 0; at < bytes.size(); at += 8) {
    lanes[lane] = diffuse(lanes[lane] ^ read_le(bytes.substr(at, 8)));
    lane = (lane + 1) % 4;
  }
  return diffuse(lanes[0] ^ lanes[1] ^ lanes[2] ^ lanes[3] ^ static_cast<uint64_t>(bytes.size()));
}

}  // namespace tessarine
