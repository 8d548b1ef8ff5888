/*
 * Checks which texts are read as an id, how an id is written back and what random ids look like.
 * `parse` accepts several spellings that all lead to one lower-case hyphenated form, while
 * `parse_written` takes that form alone.
 */
#include "tessarine/base/id.hpp"

#include <gtest/gtest.h>

#include <set>

using tessarine::Id;

TEST(Id, AcceptsTheFourFormsInEitherCase) {
  const std::string canonical = "0f8fad5b-d9cb-469f-a165-70867728950e";
  for (const char* text :
       {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E",
        "0f8fad5bd9cb469fa16570867728950e", "{0f8fad5b-d9cb-469f-a165-70867728950e}",
        "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e",
        "URN:UUID:0F8FAD5B-D9CB-469F-A165-70867728950E"}) {
    auto id = Id::parse(text);
    ASSERT_TRUE(id) << text;
    EXPECT_EQ(id->str(), canonical) << text;
    // Only the form `str` writes reads back as written.
    EXPECT_EQ(Id::parse_written(text).has_value(), text == canonical) << text;
  }
}

TEST(Id, RefusesEverythingElse) {
  for (const char* text :
       {"", "0f8fad5b", "0f8fad5b-d9cb-469f-a165-70867728950",
        "0f8fad5b_d9cb_469f_a165_70867728950e", "{0f8fad5b-d9cb-469f-a165-70867728950e",
        "urn:uid:0f8fad5b-d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950g",
        "../../etc/passwd", "0f25552af6d8e6735771f531ab9d6ef4b"}) {
    // The near misses matter most here: one digit too few or too many, a wrong separator, an
    // unclosed brace, a misspelt prefix and a "g" among the hex digits.
    EXPECT_FALSE(Id::parse(text)) << text;
  }
}

TEST(Id, RandomIdsAreVersionFourAndDistinct) {
  std::set<Id> seen;
  for (int i = 0; i < 1000; ++i) {
    Id id = Id::random();
    std::string s = id.str();
    // With the hyphens counted, index 14 opens the third group and holds the version; index 19
    // opens the fourth and holds the variant, whose two fixed bits leave only 8, 9, a or b.
    EXPECT_EQ(s[14], '4');
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
    seen.insert(id);
  }
  // The set drops duplicates, so a single repeated id would make it smaller than 1000.
  EXPECT_EQ(seen.size(), 1000u);
}
