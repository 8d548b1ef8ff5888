#include "tessarine/detail/doc_preview_file.hpp"

#include <cstdint>
#include <string>

namespace tessarine::detail {

namespace {

// FNV-1a, 64 bits: stable across runs and builds, which a cache name must be.
uint64_t fnv1a(const std::string& bytes, uint64_t seed) {
  uint64_t h = seed;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(uint64_t v) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = kDigits[v & 0xf];
  return out;
}

}  // namespace

std::filesystem::path doc_preview_file(const std::filesystem::path& cache_dir,
                                       const std::filesystem::path& document) {
  const std::string key = document.lexically_normal().string();
  // Two differently seeded halves: 128 bits keep accidental clashes out of reach.
  const std::string name =
      hex(fnv1a(key, 14695981039346656037ull)) + hex(fnv1a(key, 0x6c62272e07bb0142ull)) + ".jpg";
  return cache_dir / "previews" / name;
}

}  // namespace tessarine::detail
