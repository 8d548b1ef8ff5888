#pragma once
// Decompression of untrusted streams with a cap on the output, so a small crafted file cannot
// expand into gigabytes.

#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

enum class Compression { Zlib, RawDeflate, Gzip };

// The whole decompressed stream (a gzip stream's checksum is checked). Fails when the stream
// is damaged or ends early, or when the output would pass `max_output` bytes.
Result<std::string> inflate_capped(std::string_view input, Compression kind, size_t max_output);

}  // namespace tessarine::import
