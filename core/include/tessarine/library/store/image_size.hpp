#pragma once
// Picture sizes read from file headers, without decoding pixels. The format is recognised from
// the content. Headers are untrusted: a truncated, inconsistent or absurd header gives none,
// never a read outside the data or an allocation sized by the header, and a measurement reads
// at most 16 MiB whatever the size of the file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tessarine::store {

struct ImageSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// PNG, JPEG, GIF, WebP, TIFF, BMP, HEIC and AVIF; none for other content (SVG, PDF included).
std::optional<ImageSize> image_size_of_bytes(std::span<const uint8_t> content);
std::optional<ImageSize> image_size_of_file(const std::filesystem::path& path);

}  // namespace tessarine::store
