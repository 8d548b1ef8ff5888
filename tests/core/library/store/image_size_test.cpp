/*
 * Builds small pictures of many formats byte by byte in memory and checks the width, height and
 * orientation that the store reads from their headers. The helpers stack up: integer encoders feed
 * chunk, segment and box builders, and these feed the builders of whole pictures. The results go
 * to the image size functions as byte spans or as files in a temporary folder. Answers are
 * compared as text, so a refused picture reads "none". The builders write only what a header
 * reader needs, with zeros in place of checksums, so the pictures are not meant to be decoded.
 */
#include "tessarine/library/store/image_size.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.hpp"

using namespace tessarine;
using test::TempDir;

namespace {

// The encoders keep only the low bytes of v and drop the rest silently: be16(0x12345) gives 23 45.
// Callers must pass values that fit the field.
std::string be16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le16(uint32_t v) { return {char(v), char(v >> 8)}; }
std::string le24(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16)}; }
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// Built by count, since a literal of NUL characters would convert to an empty string.
std::string zeros(size_t n) { return std::string(n, '\0'); }

std::string png(uint32_t w, uint32_t h, const char* type = "IHDR") {
  // The chunk length 13 counts the data alone: two sides of 4 bytes, bit depth 8, colour type 6
  // and three more bytes. The last four zeros fill the checksum's place, so the tests hold only
  // while the reader does not verify it.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + type + be32(w) + be32(h) + "\x08\x06" +
         zeros(3) + zeros(4);
}

std::string jpeg_segment(uint8_t marker, const std::string& payload) {
  // The length field counts its own two bytes but not the marker, hence the + 2. A payload can
  // hold at most 65533 bytes, because be16 would cut a larger length.
  return std::string{char(0xFF), char(marker)} + be16(static_cast<uint32_t>(payload.size() + 2)) +
         payload;
}
std::string jpeg_frame(uint8_t marker, uint32_t w, uint32_t h) {
  // A frame header gives the height before the width. With the precision byte, the component count
  // 3 and nine component bytes the payload is 15 bytes, so the length field reads 17.
  return jpeg_segment(marker, "\x08" + be16(h) + be16(w) + "\x03" + zeros(9));
}
const std::string kSoi("\xFF\xD8", 2);
// The explicit length 14 keeps the NUL bytes; without it the string would end right after JFIF.
const std::string kApp0 = jpeg_segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));

// The sides are little-endian and follow six signature bytes, so a picture cut to 9 bytes keeps
// its width but only half of its height.
std::string gif(uint32_t w, uint32_t h) { return "GIF89a" + le16(w) + le16(h) + zeros(3); }

std::string riff(const std::string& chunks) {
  // The RIFF size leaves out the first eight bytes but includes the four of "WEBP", hence the + 4.
  return "RIFF" + le32(static_cast<uint32_t>(chunks.size() + 4)) + "WEBP" + chunks;
}
std::string vp8(uint32_t w, uint32_t h, bool key = true) {
  // The lowest bit of the first byte tells the frame kind: 0x50 is even and marks a key frame,
  // 0x51 is odd and marks one that depends on others. Only a key frame carries the start code and
  // the sides.
  std::string frame = std::string(key ? "\x50" : "\x51", 1) + std::string("\x02\x00", 2) +
                      "\x9d\x01\x2a" + le16(w) + le16(h);
  return riff("VP8 " + le32(static_cast<uint32_t>(frame.size())) + frame);
}
std::string vp8l(uint32_t w, uint32_t h) {
  // Both sides are stored less one, in 14 bits each, the width lowest. For 3x4 that is 2 | 3 << 14
  // = 49154. Neither side may be 0 or exceed 16384, or its bits would spill into the other fields.
  return riff("VP8L" + le32(5) + "\x2f" + le32((w - 1) | (h - 1) << 14));
}
std::string vp8x(uint32_t w, uint32_t h) {
  // The canvas sides are stored less one in 24 bits, so the largest width, 16777216, becomes FF FF
  // FF. The four zeros before them hold the flags and reserved bytes.
  return riff("VP8X" + le32(10) + zeros(4) + le24(w - 1) + le24(h - 1));
}

// A TIFF with one IFD; `entries` are (tag, type, value).
std::string tiff(bool little, std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> entries,
                 uint32_t ifd_offset = 8, int declared_count = -1) {
  // Picks the byte order once, so that the rest of the layout is written the same way for both
  // kinds of TIFF.
  auto u16 = [&](uint32_t v) { return little ? le16(v) : be16(v); };
  auto u32 = [&](uint32_t v) { return little ? le32(v) : be32(v); };
  std::string out = little ? std::string("II*\0", 4) : std::string("MM\0*", 4);
  // The offset changes only what the header claims. The directory itself is written at byte 8
  // regardless, which lets a test point the reader past the end of the file.
  out += u32(ifd_offset);
  // A negative count means the true number of entries; any other value is written as given, even
  // if fewer entries follow.
  out += u16(declared_count < 0 ? static_cast<uint32_t>(entries.size())
                                : static_cast<uint32_t>(declared_count));
  for (auto [tag, type, value] : entries) {
    out += u16(tag) + u16(type) + u32(1);
    // A short fills the first two bytes of the four-byte value field in either byte order. In big
    // endian 800 is 03 20 00 00, which would come out far too large if read as a long.
    out += type == 3 ? u16(value) + zeros(2) : u32(value);
  }
  return out + u32(0);
}

std::string bmp(uint32_t header, uint32_t w, uint32_t h) {
  // The data offset 54 is 14 bytes of file header plus a 40-byte info header and is written for
  // the other header sizes too. The file size field is left 0, so the reader must not depend on
  // it.
  std::string out = "BM" + le32(0) + le32(0) + le32(54) + le32(header);
  // The 12-byte core header holds its sides in 16 bits, where the later headers use 32.
  if (header == 12) return out + le16(w) + le16(h) + le16(1) + le16(24);
  // Sixteen header bytes are written before the padding, so the header size must be at least 16
  // here: the subtraction is unsigned and would wrap to a huge count.
  return out + le32(w) + le32(h) + le16(1) + le16(24) + zeros(header - 16);
}

std::string box(const char* type, const std::string& body) {
  // A box size includes its own eight header bytes, unlike the length of a PNG or WebP chunk.
  return be32(static_cast<uint32_t>(body.size() + 8)) + type + body;
}
std::string full_box(const char* type, uint8_t version, uint32_t flags, const std::string& body) {
  // A full box starts its body with a version byte and 24 bits of flags; both count towards the
  // box size.
  return box(type,
             std::string{char(version), char(flags >> 16), char(flags >> 8), char(flags)} + body);
}
std::string ftyp(const char* major, const char* compatible = "mif1") {
  // The major brand comes again at the end of the compatible list, after the four zero bytes of
  // the minor version. A test that wants no known brand must therefore choose both arguments
  // accordingly.
  return box("ftyp", std::string(major) + zeros(4) + compatible + major);
}
std::string ispe(uint32_t w, uint32_t h) { return full_box("ispe", 0, 0, be32(w) + be32(h)); }
// An ipma entry of item `id` associating one-based property indices (7-bit form).
std::string ipma_entry(uint16_t id, std::vector<uint8_t> props) {
  std::string out = be16(id) + char(props.size());
  // The high bit marks the property as essential and the low seven hold the index, so index 2 is
  // written as 0x82 and indices above 127 do not fit.
  for (uint8_t p : props) out += char(0x80 | p);
  return out;
}
std::string heif(const char* major, const std::string& ipco,
                 const std::vector<std::string>& entries, const char* compatible = "mif1") {
  std::string ipma_body = be32(static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) ipma_body += e;
  // The primary item is fixed to number 1. The size of a picture therefore comes from the
  // properties that the entry with id 1 lists, whatever other entries there are.
  std::string meta = full_box("hdlr", 0, 0, zeros(4) + "pict" + zeros(13)) +
                     full_box("pitm", 0, 0, be16(1)) +
                     box("iprp", box("ipco", ipco) + full_box("ipma", 0, 0, ipma_body));
  return ftyp(major, compatible) + full_box("meta", 0, 0, meta) + box("mdat", "xxxx");
}

// A TIFF directory holding only an orientation tag (type 3, a short).
std::string exif(bool little, uint32_t orientation) {
  return tiff(little, {{274, 3, orientation}});
}
std::string jpeg_exif(uint32_t orientation, uint32_t w, uint32_t h, bool little = false) {
  // The Exif segment sits before the frame, so the reader must remember the orientation until it
  // learns the sides.
  return kSoi + kApp0 + jpeg_segment(0xE1, std::string("Exif\0\0", 6) + exif(little, orientation)) +
         jpeg_frame(0xC0, w, h);
}
std::string png_chunk(const char* type, const std::string& data) {
  // The length covers the data only, not the type or the four checksum bytes, which are left zero.
  return be32(static_cast<uint32_t>(data.size())) + type + data + zeros(4);
}
std::string png_exif(uint32_t orientation, uint32_t w, uint32_t h) {
  // The orientation lies behind another chunk and before the picture data, so a reader that stops
  // at the header would miss it.
  return png(w, h) + png_chunk("gAMA", zeros(4)) + png_chunk("eXIf", exif(true, orientation)) +
         png_chunk("IDAT", zeros(8));
}
std::string webp_chunk(const char* type, const std::string& data) {
  // An odd-sized chunk is followed by a padding byte that its size field does not count: 11 bytes
  // of data are stored as 12 with the size still 11.
  return type + le32(static_cast<uint32_t>(data.size())) + data +
         (data.size() % 2 ? std::string(1, '\0') : "");
}
// An extended WebP whose flags say whether it carries EXIF data, with a picture chunk before it.
std::string webp_exif(uint32_t orientation, uint32_t w, uint32_t h, bool flagged = true) {
  // Bit 0x08 of the first byte announces EXIF data. Leaving it out while the chunk is still there
  // shows that the reader goes by the flag.
  std::string header =
      std::string(1, flagged ? '\x08' : '\0') + zeros(3) + le24(w - 1) + le24(h - 1);
  // The picture chunk has an odd size of 11, so a reader that forgets the padding byte would look
  // for the EXIF chunk one byte too early.
  return riff(webp_chunk("VP8X", header) + webp_chunk("VP8 ", zeros(11)) +
              webp_chunk("EXIF", exif(false, orientation)));
}
std::string clap(uint32_t w, uint32_t wd, uint32_t h, uint32_t hd) {
  // Width and height are fractions, each a numerator followed by a denominator. Both offsets are
  // 0/1, which centres the crop.
  return box("clap",
             be32(w) + be32(wd) + be32(h) + be32(hd) + be32(0) + be32(1) + be32(0) + be32(1));
}

std::string size_text(std::optional<store::ImageSize> s) {
  return s ? std::to_string(s->width) + "x" + std::to_string(s->height) : "none";
}

std::span<const uint8_t> span(const std::string& s) {
  // The result only points into the string, so the string must outlive each use of it.
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(ImageSize, HeadersOfEveryFormat) {
  // The inputs end at chosen places: a PNG cut to 22 bytes has its width and two bytes of its
  // height. Limits are met from both sides, as with the PNG widths 0x7FFFFFFF and 0x80000000. A
  // BMP height of -20 counts as 20, but 0x80000000 is the one negative value whose positive twin
  // does not fit in 32 bits.
  struct Case {
    const char* name;
    std::string content;
    const char* expected;
  } cases[] = {
      {"png", png(640, 480), "640x480"},
      {"png at the format's limit", png(0x7FFFFFFF, 1), "2147483647x1"},
      {"png beyond the format's limit", png(0x80000000u, 1), "none"},
      {"png of width 0", png(0, 5), "none"},
      {"png whose first chunk is not the header", png(10, 10, "IDAT"), "none"},
      {"png cut inside the header", png(640, 480).substr(0, 22), "none"},

      {"jpeg baseline after an app segment", kSoi + kApp0 + jpeg_frame(0xC0, 1024, 768),
       "1024x768"},
      {"jpeg progressive", kSoi + jpeg_frame(0xC2, 300, 200), "300x200"},
      {"jpeg with fill bytes before the marker", kSoi + "\xFF\xFF\xFF" + jpeg_frame(0xC1, 7, 9),
       "7x9"},
      {"jpeg table segment is not a frame",
       kSoi + jpeg_segment(0xC4, zeros(20)) + jpeg_frame(0xC0, 5, 6), "5x6"},
      {"jpeg scan before any frame", kSoi + jpeg_segment(0xDA, zeros(10)) + jpeg_frame(0xC0, 5, 6),
       "none"},
      {"jpeg segment longer than the file", kSoi + "\xFF\xE1\xFF\xF0" + zeros(10), "none"},
      {"jpeg segment length below its own size",
       kSoi + std::string("\xFF\xE0\x00\x01", 4) + jpeg_frame(0xC0, 5, 6), "none"},
      {"jpeg frame of height 0", kSoi + jpeg_frame(0xC0, 5, 0), "none"},
      {"jpeg frame cut short", kSoi + jpeg_frame(0xC0, 5, 6).substr(0, 7), "none"},
      {"jpeg garbage between segments", kSoi + kApp0 + "junk" + jpeg_frame(0xC0, 5, 6), "none"},

      {"gif", gif(320, 200), "320x200"},
      {"gif cut short", gif(320, 200).substr(0, 9), "none"},

      {"webp lossy", vp8(400, 300), "400x300"},
      {"webp lossy, not a key frame", vp8(400, 300, false), "none"},
      {"webp lossless", vp8l(16383, 1), "16383x1"},
      {"webp extended", vp8x(16777216, 2), "16777216x2"},
      {"webp unknown chunk", riff("ALPH" + le32(4) + zeros(4)), "none"},

      {"tiff little endian, short sizes", tiff(true, {{256, 3, 800}, {257, 3, 600}}), "800x600"},
      {"tiff big endian, long sizes", tiff(false, {{254, 4, 0}, {256, 4, 70000}, {257, 4, 3}}),
       "70000x3"},
      {"tiff without a height", tiff(true, {{256, 3, 800}}), "none"},
      {"tiff directory beyond the file", tiff(true, {{256, 3, 1}, {257, 3, 1}}, 0xFFFFFFF0u),
       "none"},
      {"tiff declaring more entries than it holds", tiff(true, {{258, 3, 8}}, 8, 65535), "none"},

      {"bmp", bmp(40, 1920, 1080), "1920x1080"},
      {"bmp stored top-down", bmp(40, 10, static_cast<uint32_t>(-20)), "10x20"},
      {"bmp height that has no positive twin", bmp(40, 10, 0x80000000u), "none"},
      {"bmp negative width", bmp(40, static_cast<uint32_t>(-10), 20), "none"},
      {"bmp core header", bmp(12, 64, 32), "64x32"},
      {"bmp version 5 header", bmp(124, 3, 4), "3x4"},
      {"bmp unknown header size", bmp(41, 3, 4), "none"},

      {"heic primary item", heif("heic", ispe(4032, 3024), {ipma_entry(1, {1})}), "4032x3024"},
      {"avif", heif("avif", ispe(1, 2), {ipma_entry(1, {1})}), "1x2"},
      {"heic rotated a quarter turn",
       heif("heic", ispe(4032, 3024) + box("irot", "\x01"), {ipma_entry(1, {1, 2})}), "3024x4032"},
      {"heic rotated half a turn",
       heif("heic", ispe(40, 30) + box("irot", "\x02"), {ipma_entry(1, {1, 2})}), "40x30"},
      {"heic takes the primary item's size, not a thumbnail's",
       heif("heic", ispe(160, 120) + ispe(4000, 3000), {ipma_entry(2, {1}), ipma_entry(1, {2})}),
       "4000x3000"},
      {"heic without a size for the primary item",
       heif("heic", ispe(160, 120), {ipma_entry(2, {1})}), "none"},
      {"heic box larger than the file", ftyp("heic") + be32(0x7FFFFFFF) + "meta", "none"},
      {"heic with a known brand among the compatible ones",
       heif("mp42", ispe(1, 2), {ipma_entry(1, {1})}), "1x2"},
      {"heic without a known brand", heif("mp42", ispe(1, 2), {ipma_entry(1, {1})}, "isom"),
       "none"},

      {"svg", "<svg width='10' height='10'/>", "none"},
      {"pdf", "%PDF-1.4", "none"},
      {"empty", "", "none"},
  };
  // A failed expectation does not end the loop, so one run reports each failing case by its name.
  for (const auto& c : cases)
    EXPECT_EQ(size_text(store::image_size_of_bytes(span(c.content))), c.expected) << c.name;
}

// A picture stored turned by a quarter (orientations 5 to 8) is measured as shown, its sides
// swapped; the other orientations keep them. Every format that carries the tag takes part.
TEST(ImageSize, OrientationTurnsTheSidesAsShown) {
  for (uint32_t orientation = 1; orientation <= 8; ++orientation) {
    const bool turned = orientation >= 5;
    const char* shown = turned ? "800x1200" : "1200x800";
    struct Case {
      const char* name;
      std::string content;
    } cases[] = {
        {"jpeg", jpeg_exif(orientation, 1200, 800)},
        {"jpeg, little-endian exif", jpeg_exif(orientation, 1200, 800, true)},
        {"tiff", tiff(true, {{256, 3, 1200}, {257, 3, 800}, {274, 3, orientation}})},
        {"tiff, orientation before the sizes",
         tiff(false, {{274, 3, orientation}, {256, 4, 1200}, {257, 4, 800}})},
        {"png", png_exif(orientation, 1200, 800)},
        {"webp", webp_exif(orientation, 1200, 800)},
    };
    for (const auto& c : cases) {
      auto header = store::image_header_of_bytes(span(c.content));
      EXPECT_EQ(size_text(store::image_size_of_bytes(span(c.content))), shown)
          << c.name << ", orientation " << orientation;
      // The header is dereferenced below, so the test must stop if there is none.
      ASSERT_TRUE(header) << c.name;
      EXPECT_EQ(header->orientation, orientation) << c.name;
      // The header keeps the sides as stored, beside the orientation; only the size call swaps
      // them. For orientation 6 that is 1200x800 here and 800x1200 above.
      EXPECT_EQ(size_text(header->stored), "1200x800") << c.name;
    }
  }
}

TEST(ImageSize, OrientationTagsThatDoNotCount) {
  // Each picture is stored as 1200x800 and carries a tag that has to be ignored. Most use 6, a
  // quarter turn, so obeying it would show as 800x1200; the value 9 would do the same under a test
  // that checks only for 5 and above.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"orientation out of range", jpeg_exif(9, 1200, 800)},
      {"orientation 0", tiff(true, {{256, 3, 1200}, {257, 3, 800}, {274, 3, 0}})},
      {"orientation of the wrong type", tiff(true, {{256, 3, 1200}, {257, 3, 800}, {274, 4, 6}})},
      {"the second exif segment of a jpeg",
       kSoi + jpeg_segment(0xE1, std::string("Exif\0\0", 6) + exif(false, 1)) +
           jpeg_segment(0xE1, std::string("Exif\0\0", 6) + exif(false, 6)) +
           jpeg_frame(0xC0, 1200, 800)},
      {"an app1 segment that is not exif",
       kSoi + jpeg_segment(0xE1, "http://ns.adobe.com/xap/1.0/" + exif(false, 6)) +
           jpeg_frame(0xC0, 1200, 800)},
      {"png exif after the picture data",
       png(1200, 800) + png_chunk("IDAT", zeros(8)) + png_chunk("eXIf", exif(true, 6))},
      {"webp exif without the flag", webp_exif(6, 1200, 800, false)},
      {"exif that is no tiff structure",
       kSoi + jpeg_segment(0xE1, std::string("Exif\0\0", 6) + "XX" + zeros(20)) +
           jpeg_frame(0xC0, 1200, 800)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(size_text(store::image_size_of_bytes(span(c.content))), "1200x800") << c.name;
}

// HEIF shows its primary picture cropped by its clean aperture and turned by its rotation, each
// in the order the picture names them.
TEST(ImageSize, HeifCleanApertureCrops) {
  // Order matters: 64x100 cropped to 29x90 and then turned gives 90x29, while 100x64 turned first
  // becomes 64x100 and is cropped to 29x90. Halves round up, so 59/2 by 199/2 gives 30x100. A turn
  // listed before the extent leaves the extent as it is, and a crop that cannot be used leaves the
  // whole picture.
  struct Case {
    const char* name;
    std::string content;
    const char* expected;
  } cases[] = {
      {"crop", heif("heic", ispe(64, 100) + clap(29, 1, 100, 1), {ipma_entry(1, {1, 2})}),
       "29x100"},
      {"crop given as fractions, rounded to the nearest pixel",
       heif("heic", ispe(64, 100) + clap(59, 2, 199, 2), {ipma_entry(1, {1, 2})}), "30x100"},
      {"crop, then a quarter turn",
       heif("heic", ispe(64, 100) + clap(29, 1, 90, 1) + box("irot", "\x01"),
            {ipma_entry(1, {1, 2, 3})}),
       "90x29"},
      {"a quarter turn, then a crop of the turned picture",
       heif("heic", ispe(100, 64) + box("irot", "\x03") + clap(29, 1, 90, 1),
            {ipma_entry(1, {1, 2, 3})}),
       "29x90"},
      {"crop larger than the picture is ignored",
       heif("heic", ispe(64, 100) + clap(65, 1, 100, 1), {ipma_entry(1, {1, 2})}), "64x100"},
      {"crop with a zero denominator is ignored",
       heif("heic", ispe(64, 100) + clap(29, 0, 100, 1), {ipma_entry(1, {1, 2})}), "64x100"},
      {"a turn listed before the extent, as libheif writes a turned grid",
       heif("heic", box("irot", "\x01") + ispe(32, 48), {ipma_entry(1, {1, 2})}), "32x48"},
      {"crop of another item",
       heif("heic", ispe(64, 100) + clap(29, 1, 100, 1),
            {ipma_entry(1, {1}), ipma_entry(2, {1, 2})}),
       "64x100"},
      {"crop cut short",
       heif("heic", ispe(64, 100) + box("clap", be32(29)), {ipma_entry(1, {1, 2})}), "64x100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(size_text(store::image_size_of_bytes(span(c.content))), c.expected) << c.name;
}

TEST(ImageSize, EveryCutOfAValidHeaderIsSafe) {
  // Each prefix of a valid file must give none or the full answer, never a read past the end.
  const std::string files[] = {
      png(3, 4),
      kSoi + kApp0 + jpeg_frame(0xC0, 3, 4),
      gif(3, 4),
      vp8(3, 4),
      vp8l(3, 4),
      vp8x(3, 4),
      tiff(false, {{256, 3, 3}, {257, 3, 4}}),
      bmp(40, 3, 4),
      heif("heic", ispe(3, 4), {ipma_entry(1, {1})}),
      jpeg_exif(6, 4, 3),
      tiff(true, {{256, 3, 4}, {257, 3, 3}, {274, 3, 6}}),
      heif("heic", ispe(8, 4) + clap(3, 1, 4, 1), {ipma_entry(1, {1, 2})})};
  // The later files are stored as 4x3 or 8x4 and become 3x4 only through a turn or a crop. A
  // prefix that loses that step must give none: a TIFF directory cut after both sides but before
  // its orientation may not answer 4x3.
  for (const auto& file : files) {
    // The bounds take in the empty prefix and the whole file.
    for (size_t n = 0; n <= file.size(); ++n) {
      auto size = store::image_size_of_bytes(span(file).first(n));
      if (size) {
        EXPECT_EQ(size_text(size), "3x4") << "prefix " << n << " of " << file.size();
      }
    }
  }
  // Cut before its orientation, a picture is measured as stored: its header is whole.
  for (const auto& file : {png_exif(6, 4, 3), webp_exif(6, 4, 3)}) {
    for (size_t n = 0; n <= file.size(); ++n) {
      auto size = size_text(store::image_size_of_bytes(span(file).first(n)));
      // Short prefixes give none, those that reach the header but not the whole orientation give
      // 4x3, and longer ones give 3x4.
      EXPECT_TRUE(size == "3x4" || size == "4x3" || size == "none") << size << " at " << n;
    }
  }
}

TEST(ImageSize, FileWithTheFrameFarBehindLargeSegments) {
  TempDir dir;
  // Metadata segments of the largest size push the frame header past several read windows.
  std::string content = kSoi;
  // With 65533 bytes of payload the length field holds 65535, its maximum. Six such segments of
  // 65537 bytes, after the two opening bytes, put the frame at offset 393224.
  for (int i = 0; i < 6; ++i) content += jpeg_segment(0xE1, std::string(65533, 'x'));
  content += jpeg_frame(0xC0, 6000, 4000) + std::string(1000, '\0');
  test::write_file(dir / "big.jpg", content);
  EXPECT_EQ(size_text(store::image_size_of_file(dir / "big.jpg")), "6000x4000");
  // A path that is missing or is a folder gives no size, just as an unknown format does.
  EXPECT_EQ(size_text(store::image_size_of_file(dir / "missing.jpg")), "none");
  EXPECT_EQ(size_text(store::image_size_of_file(dir.path())), "none");
}

TEST(ImageSize, HeadersThatRunToTheEndOfAHugeFileAreGivenUpInBoundedWork) {
  TempDir dir;
  // Sparse files of 2 GiB: a HEIF file type box that claims the whole file (its brand list
  // would be read four bytes at a time), and a JPEG whose fill bytes never end.
  auto sparse = [&](const std::string& name, const std::string& head, uint64_t size) {
    // Only the head is written; growing the file afterwards makes the rest read as zeros without
    // storing gigabytes.
    test::write_file(dir / name, head);
    std::filesystem::resize_file(dir / name, size);
    return dir / name;
  };
  const uint64_t kSize = uint64_t{2} << 30;
  // A major brand that is not HEIF's sends the reader through the list of compatible ones.
  std::string ftyp_all = be32(0) + "ftyp" + "isom" + zeros(4);  // size 0: to the end
  // A 32-bit size of 1 means that a 64-bit size follows the type. Here its halves are 0 and
  // 0x80000000, which is 2147483648 and equals kSize.
  std::string ftyp_long = std::string("\0\0\0\1", 4) + "ftyp" + be32(0) + be32(0x80000000u) +
                          "isom" + zeros(4);  // a 64-bit size of 2 GiB
  EXPECT_EQ(size_text(store::image_size_of_file(sparse("all.heic", ftyp_all, kSize))), "none");
  EXPECT_EQ(size_text(store::image_size_of_file(sparse("long.heic", ftyp_long, kSize))), "none");
  // Fill bytes beyond the read limit, and a frame header after them that is never reached.
  const std::string fill = kSoi + std::string(20 << 20, '\xFF') + jpeg_frame(0xC0, 3, 4);
  test::write_file(dir / "fill.jpg", fill);
  EXPECT_EQ(size_text(store::image_size_of_file(dir / "fill.jpg")), "none");
  // The same bytes in memory are refused too, so the limit does not depend on reading from a file.
  EXPECT_EQ(size_text(store::image_size_of_bytes(span(fill))), "none");

  // Metadata behind a gigabyte of picture data is still found: jumping over a box reads only
  // its header.
  const uint64_t kData = uint64_t{1} << 30;
  // The 64-bit size counts the 16 bytes of its own header, so kData is the length of the whole
  // box, not of its contents.
  const std::string head = ftyp("heic") + std::string("\0\0\0\1", 4) + "mdat" +
                           be32(static_cast<uint32_t>(kData >> 32)) +
                           be32(static_cast<uint32_t>(kData));
  // Both file type boxes are built with the same brands and have equal length, so this cuts off
  // exactly the first box and leaves the metadata and a small data box.
  const std::string rest =
      heif("heic", ispe(3, 4), {ipma_entry(1, {1})}).substr(ftyp("heic").size());
  // The data box begins 16 bytes before the end of head, at 40 - 16 = 24. Adding kData gives the
  // offset where it ends, and the next box must start exactly there.
  auto late = sparse("late.heic", head, head.size() - 16 + kData);
  {
    // Append mode keeps the sparse content, and the block closes the stream so that the bytes are
    // on file before the size is read.
    std::ofstream out(late, std::ios::binary | std::ios::app);
    out << rest;
  }
  EXPECT_EQ(size_text(store::image_size_of_file(late)), "3x4");
}
