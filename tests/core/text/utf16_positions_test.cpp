#include "tessarine/text/utf16_positions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessarine;

namespace {

struct Case {
  const char* name;
  std::string text;
  // For each byte offset 0 .. size + 1, its UTF-16 position; for each UTF-16 position
  // 0 .. length + 1, its byte offset.
  std::vector<size_t> position_of_byte;
  std::vector<size_t> byte_of_position;
};

const Case kCases[] = {
    {"ASCII", "ab", {0, 1, 2, 2}, {0, 1, 2, 2}},
    {"a two-byte character", "a\u00e9", {0, 1, 1, 2, 2}, {0, 1, 3, 3}},
    {"a surrogate pair", "a\U0001F600b", {0, 1, 1, 1, 1, 3, 4, 4}, {0, 1, 1, 5, 6, 6}},
    {"a combining mark stays a character of its own",
     "e\u0301x",
     {0, 1, 1, 2, 3, 3},
     {0, 1, 3, 4, 4}},
    {"a leading byte order mark counts", "\uFEFFa", {0, 0, 0, 1, 2, 2}, {0, 3, 4, 4}},
    // Ill-formed sequences: one unit per byte, as QString::fromUtf8 decodes them.
    {"a cut sequence",
     "\xE2\x82"
     "a",
     {0, 1, 2, 3, 3},
     {0, 1, 2, 3, 3}},
    {"a cut four-byte sequence", "\xF0\x9F\x98", {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}},
    {"stray continuation bytes", "\x80\x80", {0, 1, 2, 2}, {0, 1, 2, 2}},
    {"an overlong form", "\xC0\xAF", {0, 1, 2, 2}, {0, 1, 2, 2}},
    {"an encoded surrogate", "\xED\xA0\x80", {0, 1, 2, 3, 3}, {0, 1, 2, 3, 3}},
    {"a valid character after a broken one", "\xF0\xC3\xA9", {0, 1, 1, 2, 2}, {0, 1, 3, 3}},
};

}  // namespace

TEST(Utf16Positions, BothWays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> positions, bytes;
    for (size_t i = 0; i <= c.text.size() + 1; ++i)
      positions.push_back(text::utf16_position(c.text, i));
    const size_t length = text::utf16_length(c.text);
    for (size_t p = 0; p <= length + 1; ++p) bytes.push_back(text::utf8_offset(c.text, p));
    EXPECT_EQ(positions, c.position_of_byte);
    EXPECT_EQ(bytes, c.byte_of_position);
    EXPECT_EQ(text::to_utf16(c.text).size(), length);
  }
}

TEST(Utf16Positions, ConvertsToUtf16) {
  EXPECT_EQ(text::to_utf16("a\u00e9\U0001F600"), u"a\u00e9\U0001F600");
  EXPECT_EQ(text::to_utf16("\uFEFFx"), u"\uFEFFx");
  EXPECT_EQ(text::to_utf16("\xE2\x82"
                           "a\x80"),
            u"\uFFFD\uFFFDa\uFFFD");
  EXPECT_EQ(text::to_utf16(""), u"");
}
