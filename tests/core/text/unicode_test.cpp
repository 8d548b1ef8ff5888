#include "tessarine/text/unicode.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

TEST(Unicode, LowerCasingIsFullAndLocaleFree) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello WORLD", "hello world"},
      {"ÄÖÜ STRASSE", "äöü strasse"},
      {"İstanbul", "i\u0307stanbul"},  // full mapping: dotted capital I gives i + combining dot
      {"ΟΔΟΣ", "οδος"},                // final sigma
      {"ΣΑ", "σα"},
      {"Ǆ", "ǆ"},
      {"日本語", "日本語"},
      // Latin-1 letters take a quicker road than other text; both must agree.
      {"ÀÉÎÕÜÝÞ × ß ÿ", "àéîõüýþ × ß ÿ"},
      {"Ärger ΩMEGA", "ärger ωmega"},
      {"ÄΣ", "äς"},  // the final sigma sees the letter before it
  };
  for (const auto& c : cases) EXPECT_EQ(text::lower(c.in), c.out) << c.in;
}

TEST(Unicode, WhiteSpaceIsTheUnicodeProperty) {
  EXPECT_EQ(text::trim("\u3000\u00A0 a b\t\u2029\n"), "a b");
  EXPECT_EQ(text::trim("\u200B x"), "\u200B x");  // zero-width space is not White_Space
  auto pieces = text::split_white_space("  red\u2003\u2003chair \n");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], "red");
  EXPECT_EQ(pieces[1], "chair");
  EXPECT_TRUE(text::split_white_space(" \t ").empty());
  EXPECT_TRUE(text::contains_white_space("a\u0085b"));
  EXPECT_FALSE(text::contains_white_space("a-b"));
}

TEST(Unicode, TruncationCountsScalarValues) {
  EXPECT_EQ(text::truncate_chars("äöüß", 2), "äö\u2026");
  EXPECT_EQ(text::truncate_chars("äöüß", 4), "äöüß");
  EXPECT_EQ(text::truncate_chars("", 0), "");
  EXPECT_EQ(text::char_count("a😀b"), 3u);
}

TEST(Unicode, InvalidBytesAreReplacedOnlyWhereAsked) {
  std::string bad =
      "a\xff"
      "b";
  EXPECT_FALSE(text::is_valid_utf8(bad));
  EXPECT_EQ(text::lossy_utf8(bad), "a\uFFFDb");
  EXPECT_EQ(text::trim(" \xff "), "\xff");
}
