// A palette gives back exactly the texts it was given, packed or not, through copies and through
// the item file.
#include "tessarine/library/model/color_list.hpp"

#include <gtest/gtest.h>

#include "tessarine/library/format/record_json.hpp"
#include "tessarine/library/format/record_reader.hpp"
#include "tessarine/library/model/model.hpp"

using namespace tessarine;

namespace {

using Texts = std::vector<std::string>;

// packed is what is_packed() must return once a list is built from texts; name only labels
// failures.
struct Case {
  const char* name;
  Texts texts;
  bool packed;
};

// The packed rows hold at most five texts, each of six hex digits, with letters of one case across
// the list. Digits alone fit either case, so 123456 may come before abcdef or ABCDEF. In the last
// row the split literal keeps the zero escape from taking in the digits after it, and the length 6
// keeps the text from ending at its zero byte.
const Case kCases[] = {
    {"empty", {}, true},
    {"enrichment's form", {"FF0000", "00FF00", "3A7BD5", "101010", "FFFFFF"}, true},
    {"lower case", {"3a7bd5", "abcdef"}, true},
    {"digits only, then lower case", {"123456", "abcdef", "000000"}, true},
    {"digits only, then upper case", {"123456", "ABCDEF"}, true},
    {"cases mixed within a colour", {"3a7BD5"}, false},
    {"upper, then lower case", {"ABCDEF", "abcdef"}, false},
    {"lower, then upper case", {"abcdef", "123456", "ABCDEF"}, false},
    {"six colours", {"000001", "000002", "000003", "000004", "000005", "000006"}, false},
    {"short form", {"FFF"}, false},
    {"with #", {"#FF0000"}, false},
    {"leading +", {"+0000F"}, false},
    {"leading space", {" FF0000"}, false},
    {"not hex", {"nothex"}, false},
    {"empty text", {""}, false},
    {"eight digits", {"80FF0000"}, false},
    {"a packed colour, then garbage", {"FF0000", "GG0000"}, false},
    {"control bytes and quotes",
     {std::string("FF\0"
                  "000",
                  6),
      "\"\\\n", "F\u00e9F00"},
     false},
};

// Adds the texts singly, so one that does not fit, such as GG0000 after FF0000, meets a list that
// already holds a packed colour and must not lose it.
ColorList built_by_push(const Texts& texts) {
  ColorList list;
  for (const auto& t : texts) list.push_back(t);
  return list;
}

}  // namespace

TEST(ColorList, GivesBackExactlyTheTextsGiven) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ColorList list(c.texts);
    EXPECT_EQ(list.is_packed(), c.packed);
    EXPECT_EQ(list.size(), c.texts.size());
    EXPECT_EQ(list.texts(), c.texts);
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(list[i], c.texts[i]);

    ColorList copy = list;
    EXPECT_EQ(copy.texts(), c.texts);
    EXPECT_TRUE(copy == list);
    ColorList moved = std::move(copy);
    EXPECT_EQ(moved.texts(), c.texts);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
    ColorList assigned{"000000"};
    assigned = moved;
    EXPECT_TRUE(assigned == list);
    EXPECT_TRUE(built_by_push(c.texts) == list);
  }
}

TEST(ColorList, PackedValuesAreTheColours) {
  ColorList list{"3a7bd5", "000000", "FFFFFF"};
  ASSERT_FALSE(list.is_packed());  // two cases of letters
  // 3a7bd5 is a valid colour, but FFFFFF makes the whole list unpacked, so even index 0 has no
  // packed value.
  EXPECT_EQ(list.packed(0), std::nullopt);

  ColorList upper{"3A7BD5", "000000", "FFFFFF"};
  ASSERT_TRUE(upper.is_packed());
  EXPECT_EQ(upper.packed(0), 0x3A7BD5u);
  // Black packs to 0, which must stay distinct from the nullopt of an unpacked list.
  EXPECT_EQ(upper.packed(1), 0u);
  EXPECT_EQ(upper.packed(2), 0xFFFFFFu);
}

TEST(ColorList, EqualOnlyWhenEveryTextIs) {
  for (const Case& a : kCases) {
    for (const Case& b : kCases) {
      SCOPED_TRACE(std::string(a.name) + " / " + b.name);
      EXPECT_EQ(ColorList(a.texts) == ColorList(b.texts), a.texts == b.texts);
    }
  }
  // Both texts stand for the number 0xABCDEF, so equality has to take in the letter case as well.
  EXPECT_FALSE(ColorList({"abcdef"}) == ColorList({"ABCDEF"}));
  EXPECT_FALSE(ColorList({"FF0000"}) == ColorList({"FF0000", "FF0000"}));
}

TEST(ColorList, AnItemFileIsWrittenBackAsItWasRead) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Item it;
    it.id = *Id::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    it.kind = ItemKind::Image;
    it.asset = Asset{"a.jpg", "image/jpeg", 1, 1, 1, c.texts, 0, false};
    const std::string written = format::item_json(it);
    auto read = format::parse_item(written);
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_TRUE(read->asset);
    EXPECT_EQ(read->asset->colors.texts(), c.texts);
    EXPECT_EQ(read->asset->colors.is_packed(), c.packed);
    // Writing the parsed item again compares the whole JSON, so a change in a field other than the
    // colours shows too.
    EXPECT_EQ(format::item_json(*read), written);
  }
}
