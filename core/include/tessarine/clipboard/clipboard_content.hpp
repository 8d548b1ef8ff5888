#pragma once
// What the clipboard holds as the program sees it: an ordered list of entries, each a text
// (with an optional metadata text of the program's own), an encoded picture, or file paths.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessarine::clipboard {

// The numbering is fixed: it is the order in which pictures are looked for on reading.
enum class ClipboardImageFormat {
  Png = 0,
  Jpeg = 1,
  WebP = 2,
  Gif = 3,
  Svg = 4,
  Bmp = 5,
  Tiff = 6,
  Ico = 7,
  Pbm = 8
};
inline constexpr int kClipboardImageFormatCount = 9;

struct ClipboardText {
  std::string text;
  std::optional<std::string> metadata;  // opaque to the clipboard: stored and given back as is
  friend bool operator==(const ClipboardText&, const ClipboardText&) = default;
};

struct ClipboardImage {
  ClipboardImageFormat format = ClipboardImageFormat::Png;
  std::vector<uint8_t> bytes;  // the encoded picture file
  uint64_t id = 0;             // from the bytes (clipboard_image_id)
  friend bool operator==(const ClipboardImage&, const ClipboardImage&) = default;
};

struct ClipboardPaths {
  std::vector<std::filesystem::path> paths;
  friend bool operator==(const ClipboardPaths&, const ClipboardPaths&) = default;
};

using ClipboardEntry = std::variant<ClipboardText, ClipboardImage, ClipboardPaths>;

struct ClipboardContent {
  std::vector<ClipboardEntry> entries;
  friend bool operator==(const ClipboardContent&, const ClipboardContent&) = default;
};

// An image entry of these bytes, its id computed from them.
ClipboardImage clipboard_image(ClipboardImageFormat format, std::vector<uint8_t> bytes);
uint64_t clipboard_image_id(const std::vector<uint8_t>& bytes);

// The hash that ties metadata to the text it was written with: SeaHash of the text's bytes
// followed by one byte 0xFF, as 8 bytes, most significant first.
std::array<uint8_t, 8> clipboard_text_hash(std::string_view text);

// The extension hint of a picture of this format when it becomes an asset.
std::string_view clipboard_image_extension(ClipboardImageFormat format);

}  // namespace tessarine::clipboard
