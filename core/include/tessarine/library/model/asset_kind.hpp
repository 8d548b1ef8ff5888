#pragma once
// The kinds of content the library stores as assets, each with its media type and the extension
// the program gives the files it adds. The detection of a file's kind names them, and an asset's
// file name and media type keep any of them as a number into `kAssetKinds` instead of as text.

#include <array>
#include <string_view>

namespace tessarine {

struct AssetKind {
  std::string_view mime;
  std::string_view extension;
  friend bool operator==(const AssetKind&, const AssetKind&) = default;
};

namespace asset_kinds {
inline constexpr AssetKind kJpeg{"image/jpeg", "jpg"};
inline constexpr AssetKind kPng{"image/png", "png"};
inline constexpr AssetKind kGif{"image/gif", "gif"};
inline constexpr AssetKind kWebp{"image/webp", "webp"};
inline constexpr AssetKind kTiff{"image/tiff", "tiff"};
inline constexpr AssetKind kBmp{"image/bmp", "bmp"};
inline constexpr AssetKind kHeic{"image/heic", "heic"};
inline constexpr AssetKind kAvif{"image/avif", "avif"};
inline constexpr AssetKind kSvg{"image/svg+xml", "svg"};
inline constexpr AssetKind kPdf{"application/pdf", "pdf"};
}  // namespace asset_kinds

// Every kind, in an order that never changes while the program runs.
inline constexpr std::array<AssetKind, 10> kAssetKinds = {
    asset_kinds::kJpeg, asset_kinds::kPng, asset_kinds::kGif,  asset_kinds::kWebp,
    asset_kinds::kTiff, asset_kinds::kBmp, asset_kinds::kHeic, asset_kinds::kAvif,
    asset_kinds::kSvg,  asset_kinds::kPdf};

}  // namespace tessarine
