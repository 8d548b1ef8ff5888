/*
 * Checks how a file's type is decided from its first bytes and its name's extension. Each table
 * row feeds content and extension to a sniffing function, and the optional result is turned into
 * one string so that type and extension are compared together. For pictures, a recognised
 * signature wins, then SVG text, then the extension; for PDF, the extension counts only when there
 * is no content. The last table covers the extension lookup by itself.
 */
#include "tessarine/library/store/sniff.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessarine;

namespace {

// The span borrows the string's memory, so the string must outlive it. A temporary made from a
// literal lasts until the end of the full expression, which is long enough for a call inside
// EXPECT_EQ.
std::span<const uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// An empty optional becomes "none", so one expected string can cover both outcomes.
std::string kind_text(std::optional<store::AssetKind> k) {
  return k ? std::string(k->mime) + " " + std::string(k->extension) : "none";
}

// The explicit length keeps exactly the eight signature bytes. The table also cuts this to seven
// to show that a partial signature does not match.
const std::string kPngSig("\x89PNG\r\n\x1a\n", 8);

}  // namespace

TEST(SniffImage, SignaturesThenTextThenExtension) {
  struct Case {
    const char* name;
    // Rows with zero bytes give their length explicitly, since a literal would otherwise stop at
    // the first zero. The ftyp literals are split after \x18 because the "f" that follows is a hex
    // digit and would be read as part of the escape. Their 13 bytes are four of size, eight of
    // "ftyp" plus brand, and one more; the same content at 12 bytes is not recognised.
    std::string head;
    // Consulted when the content decides nothing: "GIF89" is one byte short of a GIF signature, so
    // "bmp" settles that row. It also decides for content recognisable as something else, such as
    // PDF text named "png".
    const char* ext;
    const char* expected;
  } cases[] = {
      {"png signature beats a jpg name", kPngSig + "rest", "jpg", "image/png png"},
      {"png signature cut short", kPngSig.substr(0, 7), "", "none"},
      {"jpeg", "\xFF\xD8\xFF\xE0", "", "image/jpeg jpg"},
      {"gif87a", "GIF87a", "", "image/gif gif"},
      {"gif89a", "GIF89a....", "png", "image/gif gif"},
      {"gif cut at 5 bytes falls to the extension", "GIF89", "bmp", "image/bmp bmp"},
      {"webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "", "image/webp webp"},
      {"webp needs 13 bytes", std::string("RIFF\x10\0\0\0WEBP", 12), "", "none"},
      {"riff that is not webp", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), "", "none"},
      {"tiff little endian", std::string("II*\0", 4), "", "image/tiff tiff"},
      {"tiff big endian", std::string("MM\0*", 4), "", "image/tiff tiff"},
      {"bmp", "BM", "", "image/bmp bmp"},
      {"heic brand",
       std::string("\0\0\0\x18"
                   "ftypheic\0",
                   13),
       "", "image/heic heic"},
      {"mif1 brand",
       std::string("\0\0\0\x18"
                   "ftypmif1\0",
                   13),
       "", "image/heic heic"},
      {"avif brand",
       std::string("\0\0\0\x18"
                   "ftypavif\0",
                   13),
       "", "image/avif avif"},
      {"avis brand",
       std::string("\0\0\0\x18"
                   "ftypavis\0",
                   13),
       "", "image/avif avif"},
      {"hevx brand is no signature",
       std::string("\0\0\0\x18"
                   "ftyphevx\0",
                   13),
       "", "none"},
      {"hevx brand passes by extension",
       std::string("\0\0\0\x18"
                   "ftyphevx\0",
                   13),
       "HEIF", "image/heic heic"},
      {"ftyp needs 13 bytes",
       std::string("\0\0\0\x18"
                   "ftypheic",
                   12),
       "", "none"},
      {"svg tag anywhere, any case", "  <!-- x --><SVG xmlns=", "", "image/svg+xml svg"},
      {"xml prolog alone needs an svg name", "<?xml version=\"1.0\"?><html/>", "txt", "none"},
      {"xml prolog with svg name", "<?XML version=\"1.0\"?><x/>", "SVG", "image/svg+xml svg"},
      {"svg tag after invalid utf-8", "\xC3<svg", "", "image/svg+xml svg"},
      {"svg tag beyond 256 bytes is not seen", std::string(256, ' ') + "<svg", "", "none"},
      {"unknown content typed by capital JPEG", "hello", "JPEG", "image/jpeg jpg"},
      {"pdf content with a png name is typed by the name", "%PDF-1.7", "png", "image/png png"},
      {"pdf is no picture", "%PDF-1.7", "pdf", "none"},
      {"empty content with png name", "", "png", "image/png png"},
      {"empty content, no name", "", "", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kind_text(store::sniff_image_type(bytes(c.head), c.ext)), c.expected) << c.name;
  }
}

// The whole five-byte marker has to fit in the window. After 59 spaces it occupies bytes 59 to 63
// and is found; after 60 it would end at byte 64 and is missed, even with a "pdf" extension.
TEST(SniffPdf, MarkerWithinTheFirst64Bytes) {
  struct Case {
    const char* name;
    std::string head;
    const char* ext;
    bool pdf;
  } cases[] = {
      {"at the start", "%PDF-1.4\n", "", true},
      {"ending at byte 63", std::string(59, ' ') + "%PDF-", "", true},
      {"starting at byte 60", std::string(60, ' ') + "%PDF-", "pdf", false},
      {"without the marker, whatever the name", "not a pdf", "pdf", false},
      {"empty with pdf name in capitals", "", "PDF", true},
      {"empty with another name", "", "png", false},
      {"marker cut short", "%PDF", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::sniff_pdf(bytes(c.head), c.ext).has_value(), c.pdf) << c.name;
  }
  // The table only checks whether there is a result, so the type and extension it carries are
  // checked once here.
  EXPECT_EQ(kind_text(store::sniff_pdf(bytes("%PDF-"), "")), "application/pdf pdf");
}

// Several spellings lead to one canonical extension: "JPEG" gives jpg, "tif" gives tiff and "heif"
// gives heic. The match is otherwise exact, so a trailing blank fails, and "pdf" is absent because
// the table holds picture types only.
TEST(MimeForExtension, TableIgnoresAsciiCase) {
  struct Case {
    const char* ext;
    const char* expected;
  } cases[] = {
      {"jpg", "image/jpeg jpg"},
      {"JPEG", "image/jpeg jpg"},
      {"Png", "image/png png"},
      {"gif", "image/gif gif"},
      {"webp", "image/webp webp"},
      {"tif", "image/tiff tiff"},
      {"TIFF", "image/tiff tiff"},
      {"bmp", "image/bmp bmp"},
      {"heif", "image/heic heic"},
      {"heic", "image/heic heic"},
      {"avif", "image/avif avif"},
      {"svg", "image/svg+xml svg"},
      {"pdf", "none"},
      {"", "none"},
      {"jpg ", "none"},
      {"txt", "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kind_text(store::mime_for_extension(c.ext)), c.expected) << c.ext;
}
