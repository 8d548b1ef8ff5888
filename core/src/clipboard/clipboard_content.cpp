/*
 * Wraps clipboard images with an id hashed from their bytes, hashes clipboard text, and maps image
 * formats to file extensions.
 */
#include "tessarine/clipboard/clipboard_content.hpp"

#include <string>

#include "tessarine/base/seahash.hpp"

namespace tessarine::clipboard {

uint64_t clipboard_image_id(const std::vector<uint8_t>& bytes) {
  return seahash(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ClipboardImage clipboard_image(ClipboardImageFormat format, std::vector<uint8_t> bytes) {
  ClipboardImage image{format, std::move(bytes), 0};
  // The id is taken from image.bytes because the parameter has been moved from by now.
  image.id = clipboard_image_id(image.bytes);
  return image;
}

std::array<uint8_t, 8> clipboard_text_hash(std::string_view text) {
  std::string hashed(text);
  // The extra byte, which valid UTF-8 does not contain, is part of the hash; dropping it would
  // change every text's result.
  hashed.push_back('\xff');
  uint64_t h = seahash(hashed);
  std::array<uint8_t, 8> out{};
  // Filled from the end, so the most significant byte comes first: 0x0102030405060708 gives 1, 2,
  // up to 8.
  for (int i = 7; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(h & 0xFF);
    h >>= 8;
  }
  return out;
}

std::string_view clipboard_image_extension(ClipboardImageFormat format) {
  switch (format) {
    case ClipboardImageFormat::Png:
      return "png";
    case ClipboardImageFormat::Jpeg:
      return "jpg";
    case ClipboardImageFormat::WebP:
      return "webp";
    case ClipboardImageFormat::Gif:
      return "gif";
    case ClipboardImageFormat::Svg:
      return "svg";
    case ClipboardImageFormat::Bmp:
      return "bmp";
    case ClipboardImageFormat::Tiff:
      return "tiff";
    default:
      return "png";
  }
}

}  // namespace tessarine::clipboard
