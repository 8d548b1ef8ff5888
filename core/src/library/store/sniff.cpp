/*
 * Tells the kind of an image or PDF from its first bytes, with the file extension as a second
 * source. For images, fixed signatures come first, then the container brand, then a search for SVG
 * text, and last the extension table. The PDF test stands apart and trusts the extension only when
 * there are no bytes at all. An empty result means that neither source gave an answer.
 */
#include "tessarine/library/store/sniff.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace tessarine::store {

using namespace asset_kinds;

namespace {

// Only A to Z are folded, whatever the locale, and other bytes pass through as they are.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

bool has_at(std::span<const uint8_t> head, size_t offset, std::string_view bytes) {
  // The size test must come first, as it keeps memcmp within the head.
  return head.size() >= offset + bytes.size() &&
         std::memcmp(head.data() + offset, bytes.data(), bytes.size()) == 0;
}

bool is_heic_brand(std::string_view brand) {
  constexpr std::array<std::string_view, 7> brands = {"heic", "heix", "heim", "heis",
                                                      "hevc", "mif1", "msf1"};
  return std::find(brands.begin(), brands.end(), brand) != brands.end();
}

// The text test looks for "<svg" anywhere in the first 256 bytes, or an XML prolog on a file
// named .svg, ignoring letter case. Searching the bytes with ASCII case folding gives the same
// answer as decoding and lower-casing the text first: ASCII bytes decode to themselves even next
// to invalid sequences, and no non-ASCII character lower-cases to any letter of "<svg" or "<?xml".
bool looks_like_svg(std::span<const uint8_t> head, std::string_view extension) {
  std::string_view text(reinterpret_cast<const char*>(head.data()),
                        std::min<size_t>(head.size(), 256));
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  if (lowered.find("<svg") != std::string::npos) return true;
  // Other XML documents open with the same prolog, so here the extension must agree. The prolog
  // has to be at the very first byte.
  return lowered.starts_with("<?xml") && iequals(extension, "svg");
}

}  // namespace

std::optional<AssetKind> sniff_image_type(std::span<const uint8_t> head,
                                          std::string_view extension) {
  const size_t n = head.size();
  if (n >= 8 && has_at(head, 0, "\x89PNG\r\n\x1a\n")) return kPng;
  if (n >= 3 && has_at(head, 0, "\xFF\xD8\xFF")) return kJpeg;
  if (n >= 6 && (has_at(head, 0, "GIF87a") || has_at(head, 0, "GIF89a"))) return kGif;
  // Bytes 4 to 7 hold the RIFF size, which varies from file to file, so they are skipped.
  if (n >= 13 && has_at(head, 0, "RIFF") && has_at(head, 8, "WEBP")) return kWebp;
  // The lengths are given because these signatures contain a zero byte. Without them "MM\0*" would
  // be cut to "MM".
  if (n >= 4 && (has_at(head, 0, std::string_view("II*\0", 4)) ||
                 has_at(head, 0, std::string_view("MM\0*", 4)))) {
    return kTiff;
  }
  if (n >= 2 && has_at(head, 0, "BM")) return kBmp;
  if (n >= 13 && has_at(head, 4, "ftyp")) {
    // The four bytes after "ftyp" are the major brand. With a brand that is in neither list, the
    // SVG and extension tests below decide.
    std::string_view brand(reinterpret_cast<const char*>(head.data()) + 8, 4);
    if (is_heic_brand(brand)) return kHeic;
    if (brand == "avif" || brand == "avis") return kAvif;
  }
  if (looks_like_svg(head, extension)) return kSvg;
  // Unrecognised bytes do not overrule the name: a head that matches nothing in a file named .png
  // still gives PNG.
  return mime_for_extension(extension);
}

std::optional<AssetKind> sniff_pdf(std::span<const uint8_t> head, std::string_view extension) {
  constexpr std::string_view marker = "%PDF-";
  // The marker may follow some leading bytes, but all five of its characters must fit in the first
  // 64, so it starts at offset 59 at the latest.
  auto window = head.first(std::min<size_t>(head.size(), 64));
  auto found = std::search(window.begin(), window.end(), marker.begin(), marker.end());
  if (found != window.end()) return kPdf;
  // Once there are bytes to read, a missing marker means no PDF, even for a file named .pdf.
  if (head.empty() && iequals(extension, "pdf")) return kPdf;
  return std::nullopt;
}

// The extension is expected without its dot, in any letter case.
std::optional<AssetKind> mime_for_extension(std::string_view extension) {
  struct Entry {
    std::string_view extension;
    AssetKind kind;
  };
  static constexpr Entry table[] = {
      {"jpg", kJpeg},  {"jpeg", kJpeg}, {"png", kPng},   {"gif", kGif},
      {"webp", kWebp}, {"tif", kTiff},  {"tiff", kTiff}, {"bmp", kBmp},
      {"heic", kHeic}, {"heif", kHeic}, {"avif", kAvif}, {"svg", kSvg},
  };
  for (const Entry& e : table) {
    if (iequals(extension, e.extension)) return e.kind;
  }
  return std::nullopt;
}

}  // namespace tessarine::store
