/*
 * Tests the two decoders that imports rely on, Base64 and capped inflation, mostly by what they
 * must refuse. Base64 runs through a table in which a missing result means refusal. For inflation,
 * a helper packs data with zlib in one of three wrappers, and the tests unpack it intact,
 * shortened, damaged, under the wrong format or with too small a cap.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "tessarine/import/base64.hpp"
#include "tessarine/import/inflate.hpp"

using namespace tessarine::import;

namespace {

TEST(Base64, StrictDecoding) {
  struct Case {
    const char* text;
    Base64Padding padding;
    std::optional<std::string> bytes;
  };
  // Every text has one accepted spelling. "TQ==" gives "M" because Q is 010000 and its four unused
  // bits are 0; R is 010001, so "TR==" would otherwise decode to the same byte. A lone "T" carries
  // 6 bits, too few for a byte. Empty text is valid and gives empty bytes.
  const Case cases[] = {
      {"", Base64Padding::Canonical, ""},
      {"TWFu", Base64Padding::Canonical, "Man"},
      {"TWE=", Base64Padding::Canonical, "Ma"},
      {"TQ==", Base64Padding::Canonical, "M"},
      {"TQ", Base64Padding::Canonical, std::nullopt},
      {"TQ=", Base64Padding::Canonical, std::nullopt},
      {"TQ===", Base64Padding::Canonical, std::nullopt},
      {"T===", Base64Padding::Canonical, std::nullopt},
      {"TR==", Base64Padding::Canonical, std::nullopt},  // non-zero trailing bits
      {"TW=u", Base64Padding::Canonical, std::nullopt},
      {"TQ", Base64Padding::None, "M"},
      {"TWE", Base64Padding::None, "Ma"},
      {"TR", Base64Padding::None, std::nullopt},
      {"T", Base64Padding::None, std::nullopt},
      {"TQ==", Base64Padding::None, std::nullopt},
      {"+/+/", Base64Padding::Canonical, "\xFB\xFF\xBF"},
      {"-_-_", Base64Padding::Canonical, std::nullopt},  // not the standard alphabet
      {"TW u", Base64Padding::Canonical, std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = base64_decode(c.text, c.padding);
    if (c.bytes) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
      EXPECT_EQ(*r, *c.bytes) << c.text;
    } else {
      EXPECT_FALSE(r.ok()) << c.text;
    }
  }
}

// The sign and size of window_bits choose the wrapper: 15 writes zlib, -15 raw deflate without
// header or checksum, and 31 (15 + 16) gzip.
std::string compress(const std::string& data, int window_bits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound needs the initialised stream, since the bound depends on its settings. With room
  // for the whole output, one Z_FINISH call is enough.
  std::string out(deflateBound(&z, data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Drops the unused tail; the tests below cut and damage the data at places counted from its end.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(Inflate, EachFormatRoundTripsAndRefusesTheOthers) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += "{\"moodboard\":" + std::to_string(i) + "}";
  const std::pair<Compression, int> forms[] = {
      {Compression::Zlib, 15}, {Compression::RawDeflate, -15}, {Compression::Gzip, 31}};
  for (auto [kind, bits] : forms) {
    std::string packed = compress(data, bits);
    auto r = inflate_capped(packed, kind, 1 << 20);
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(*r, data);
    // Cut short: an error, not a partial result.
    EXPECT_FALSE(inflate_capped(packed.substr(0, packed.size() / 2), kind, 1 << 20).ok());
  }
  EXPECT_FALSE(inflate_capped(compress(data, 15), Compression::Gzip, 1 << 20).ok());
  EXPECT_FALSE(inflate_capped(compress(data, 31), Compression::Zlib, 1 << 20).ok());
  // The text starts with "{", 0x7B, whose low four bits are not the 8 that a zlib header needs.
  EXPECT_FALSE(inflate_capped(data, Compression::Zlib, 1 << 20).ok());
}

TEST(Inflate, GzipChecksumIsChecked) {
  std::string packed = compress("hello hello hello", 31);
  // The trailer is 8 bytes, CRC-32 and then length, so this hits the third CRC byte and leaves the
  // packed data intact.
  packed[packed.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
  EXPECT_FALSE(inflate_capped(packed, Compression::Gzip, 1 << 20).ok());
}

TEST(Inflate, OutputIsCapped) {
  // 16 MiB of zeros packs into a few KiB; the cap stops it long before the end.
  std::string zeros(16u << 20, '\0');
  std::string bomb = compress(zeros, 15);
  zeros.clear();
  zeros.shrink_to_fit();
  ASSERT_LT(bomb.size(), 1u << 20);
  auto r = inflate_capped(bomb, Compression::Zlib, 1u << 20);
  ASSERT_FALSE(r.ok());
  // Checks the reason too, as a corrupt stream would also fail.
  EXPECT_NE(r.error().message().find("larger than"), std::string::npos);
  // The cap is inclusive: output of exactly 16 MiB passes.
  EXPECT_TRUE(inflate_capped(bomb, Compression::Zlib, 16u << 20).ok());
}

}  // namespace
