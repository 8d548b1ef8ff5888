#pragma once
// Deciding what a file is from its first bytes, and from its extension when no signature
// matches: the pictures and the PDF documents the library stores as assets.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tessarine/library/model/asset_kind.hpp"

namespace tessarine::store {

using tessarine::AssetKind;

// Picture signatures first (PNG, JPEG, GIF, WebP, TIFF, BMP, HEIC/AVIF, SVG), then the
// extension table. `head` is the start of the content (512 bytes are enough).
std::optional<AssetKind> sniff_image_type(std::span<const uint8_t> head,
                                          std::string_view extension);

// "%PDF-" within the first 64 bytes, or empty content with the extension "pdf".
std::optional<AssetKind> sniff_pdf(std::span<const uint8_t> head, std::string_view extension);

// The picture kind of an extension, compared without ASCII case; none for anything else,
// "pdf" included.
std::optional<AssetKind> mime_for_extension(std::string_view extension);

}  // namespace tessarine::store
