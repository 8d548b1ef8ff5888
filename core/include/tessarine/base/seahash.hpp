#pragma once
// SeaHash, a fast 64-bit non-cryptographic hash, with its standard initial state. Used where a
// stored hash must match what other programs compute from the same bytes.

#include <cstdint>
#include <string_view>

namespace tessarine {

// The hash of `bytes` as SeaHash's buffer and streaming forms both give it.
uint64_t seahash(std::string_view bytes);

}  // namespace tessarine
