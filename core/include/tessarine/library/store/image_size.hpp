#pragma once
// Picture sizes read from file headers, without decoding pixels. The format is recognised from
// the content. A size is the picture's as it is shown: an EXIF orientation that turns it by a
// quarter (5-8, in JPEG, TIFF, PNG and WebP) swaps its sides, and HEIF's clean-aperture crop
// and rotation apply. Headers are untrusted: a truncated, inconsistent or absurd header gives none,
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

// What a header says: the size of the pixels as stored, and the EXIF orientation (1-8, 1 when
// absent or invalid) that a decoder turns them by to show them. A HEIF picture's transformations
// are already in its stored size (its decoder applies them itself), so its orientation is 1.
struct ImageHeader {
  ImageSize stored;
  uint8_t orientation = 1;
  ImageSize shown() const;
};

// PNG, JPEG, GIF, WebP, TIFF, BMP, HEIC and AVIF; none for other content (SVG, PDF included).
std::optional<ImageHeader> image_header_of_bytes(std::span<const uint8_t> content);
std::optional<ImageHeader> image_header_of_file(const std::filesystem::path& path);

// The size as shown.
std::optional<ImageSize> image_size_of_bytes(std::span<const uint8_t> content);
std::optional<ImageSize> image_size_of_file(const std::filesystem::path& path);

}  // namespace tessarine::store
