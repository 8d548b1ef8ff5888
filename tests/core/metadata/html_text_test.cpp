/*
 * Gives short strings to the functions that clean up text taken from HTML and compares the whole
 * output: decoding references, folding and trimming white space, and replacing ill-formed UTF-8.
 * Most checks are rows of input and output, with the input printed on failure. One check chains
 * two functions, because white space written as a reference can be folded only after it has been
 * decoded.
 */
#include "tessarine/metadata/html_text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessarine;

namespace {
// A string made from a literal ends at its first zero byte, so a result that holds one cannot be a
// row and is checked separately.
struct Case {
  std::string in;
  std::string out;
};
}  // namespace

// A reference that cannot be decoded stays as written. That covers surrogates, numbers from
// 1114112 (0x110000) up, unknown names and names in the wrong case. One plus sign before the
// digits is accepted, a minus or a second plus is not. Cut to 32 bits, 4294967296 would become 0
// and decode to a zero byte.
TEST(DecodeHtmlEntities, References) {
  const Case cases[] = {
      {"no references", "no references"},
      {"&amp;amp;", "&amp;"},  // decoded once
      {"&&amp;", "&&"},
      {"&lt;b&gt; &quot;q&quot; &apos;", "<b> \"q\" '"},
      {"&copy;&mdash;&ndash;&laquo;&raquo;", "\u00A9\u2014\u2013\u00AB\u00BB"},
      {"&lsquo;&rsquo;&ldquo;&rdquo;&hellip;", "\u2018\u2019\u201C\u201D\u2026"},
      {"&nbsp;&nbsp;x&nbsp;", "  x "},
      {"&#65;&#x41;&#X41;&#+65;&#x+41;", "AAAAA"},
      {"&#x1F600;", "\U0001F600"},
      {"&#x;", "&#x;"},
      {"&#;", "&#;"},
      {"&;", "&;"},
      {"a & b", "a & b"},
      {"&", "&"},
      {"&#xD800;", "&#xD800;"},
      {"&#xDFFF;", "&#xDFFF;"},
      {"&#1114112;", "&#1114112;"},
      {"&#x110000;", "&#x110000;"},
      {"&#4294967296;", "&#4294967296;"},  // overflows 32 bits
      {"&#-65;", "&#-65;"},
      {"&#x-41;", "&#x-41;"},
      {"&#++65;", "&#++65;"},
      {"&#xG1;", "&#xG1;"},
      {"&#6 5;", "&#6 5;"},
      {"&AMP;&Amp;", "&AMP;&Amp;"},
      {"&unknown;", "&unknown;"},
      {"&#000000065;", "A"},               // ";" is the twelfth byte from "&"
      {"&#0000000065;", "&#0000000065;"},  // ";" is the thirteenth
      {"&amp &lt;", "&amp <"},  // a later "&" inside a failed reference is examined on its own
      {"&a&lt;", "&a<"},
      {"x&#233;y", "x\u00E9y"},
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::decode_html_entities(c.in), c.out) << c.in;
}

TEST(DecodeHtmlEntities, NulAndMultiByteLookAhead) {
  EXPECT_EQ(metadata::decode_html_entities("&#0;"), std::string(1, '\0'));
  // "&" and six "é" (two bytes each): the sixth spans bytes 11 and 12 of the look-ahead, so
  // the ";" after it is never reached and the "&" stays.
  std::string accented = "&\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9;";
  EXPECT_EQ(metadata::decode_html_entities(accented), accented);
  // Here the ";" is within reach but the name is unknown; the "&" stays and scanning goes on, so
  // the later "&lt;" is decoded.
  EXPECT_EQ(metadata::decode_html_entities("&\u00E9;&lt;"), "&\u00E9;<");
}

// A run of any mix of white space becomes one plain space, and runs at the ends disappear, so a
// blank text becomes empty.
TEST(CollapseWhitespace, FoldsUnicodeWhiteSpace) {
  const Case cases[] = {
      {"", ""},
      {"   \t\n ", ""},
      {"word", "word"},
      {"  two   words  ", "two words"},
      {"a\u00A0\t\nb", "a b"},
      {"a\u0085b\u1680c\u2000d\u200Ae\u2028f\u2029g\u202Fh\u205Fi\u3000j\vk\fl\rm",
       "a b c d e f g h i j k l m"},
      {"zero\u200Bwidth", "zero\u200Bwidth"},  // not White_Space
      {"\u00E9t\u00E9  \u00E0", "\u00E9t\u00E9 \u00E0"},
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::collapse_whitespace(c.in), c.out) << c.in;
  // The order matters: before decoding, "&nbsp;" is ordinary text with nothing to fold.
  EXPECT_EQ(metadata::collapse_whitespace(metadata::decode_html_entities("&nbsp;&nbsp;x&nbsp;")),
            "x");
}

// Unlike collapsing, this leaves the white space between words alone.
TEST(TrimWhitespace, BothEndsOnly) {
  const Case cases[] = {
      {"", ""},
      {" \u00A0a b\u3000\n", "a b"},
      {"\u2003", ""},
      {"x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::trim_whitespace(c.in), c.out) << c.in;
}

// "\xE2\x82" could begin a three-byte character, so the two bytes share one replacement.
// "\xED\xA0" can begin none, so each of the three bytes gets its own. The literals are split after
// "\xFF" because the "b" would otherwise be read as another hex digit.
TEST(ToValidUtf8, ReplacesIllFormedSequences) {
  const Case cases[] = {
      {"plain \u00E9\U0001F600", "plain \u00E9\U0001F600"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xC3", "\uFFFD"},  // truncated at the end
      {"\xE2\x82"
       "x",
       "\uFFFD"
       "x"},                                             // one maximal subpart, one replacement
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::to_valid_utf8(c.in), c.out) << c.in;
}
