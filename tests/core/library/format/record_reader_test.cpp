/*
 * Checks which item, board and manifest texts are read, which messages the others give, and which
 * values come out. Small helpers splice extra members into an otherwise valid record, so a table
 * row usually differs from a good file in one point. The loops then expect success when a row has
 * no error text, and otherwise look for that text inside the message. Later tests look at single
 * fields, and the last one sends whole records through the writer and back.
 */
#include "tessarine/library/format/record_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tessarine/library/format/record_json.hpp"

using namespace tessarine;

namespace {

// This is the form in which str() gives ids back, so it serves both as input and as the expected
// result.
const char* kA = "0f8fad5b-d9cb-469f-a165-70867728950e";
const char* kB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// An item file with the required keys and `extra` members spliced in before the last one.
std::string item_with(const std::string& extra) {
  // The extra text must be complete members separated by commas, without a comma at either end,
  // because the separator is added here and only when there is something to separate. For example,
  // "order": null lands between createdAt and updatedAt. As id and kind come first, passing either
  // of them again produces a duplicate key.
  return std::string("{\"id\": \"") + kA + "\", \"kind\": \"note\", \"createdAt\": 1, " + extra +
         (extra.empty() ? "" : ", ") + "\"updatedAt\": 2}";
}

std::string board_with(const std::string& extra) {
  // A board needs a title where an item needs a kind; the rules for the extra text are the same.
  return std::string("{\"id\": \"") + kB + "\", \"title\": \"B\", \"createdAt\": 1, " + extra +
         (extra.empty() ? "" : ", ") + "\"updatedAt\": 2}";
}

std::string nested_arrays(size_t depth) {
  // A depth of zero gives an empty string, which is no JSON value, so callers need at least one
  // level.
  return std::string(depth, '[') + std::string(depth, ']');
}

// The name only labels failures. The JSON is a std::string because some rows contain NUL bytes.
struct Case {
  const char* name;
  std::string json;
  std::string error;  // a part of the message; empty when the file reads
};

}  // namespace

// Null is treated by the kind of field: an optional value becomes absent, a floating-point number
// becomes zero, and a title or a flag is refused. A repeated key is refused even if its first
// value was null, so the reader has to remember that it saw the key and not just whether a value
// is set. When several required fields are missing, the message names the first in a fixed order,
// which is why a file with only a title reports the id.
TEST(RecordReader, ItemFilesAcceptedAndRefused) {
  const Case cases[] = {
      {"required keys only", item_with(""), ""},
      {"unknown keys of any shape are skipped",
       item_with("\"later\": {\"a\": [1, {\"b\": null}], \"id\": 5}, \"x\": true, \"y\": [[]]"),
       ""},
      {"whitespace around the value", " \n\t" + item_with("") + "\r\n ", ""},
      {"null means absent for optional values",
       item_with("\"deletedAt\": null, \"asset\": null, \"canvas\": null"), ""},
      {"null float reads as zero", item_with("\"order\": null"), ""},
      {"null canvas number reads as zero",
       item_with("\"canvas\": {\"x\": null, \"y\": 1, \"w\": 2, \"h\": 3}"), ""},
      {"largest u32 and u64",
       item_with("\"asset\": {\"file\": \"f\", \"mime\": \"m\", \"width\": 4294967295, "
                 "\"bytes\": 18446744073709551615}"),
       ""},
      {"duplicate known key", item_with("\"id\": \"" + std::string(kB) + "\""),
       "duplicate field `id`"},
      {"duplicate nested key",
       item_with("\"canvas\": {\"x\": 1, \"x\": 1, \"y\": 1, \"w\": 1, \"h\": 1}"),
       "duplicate field `x`"},
      {"duplicate even when the first was null", item_with("\"asset\": null, \"asset\": null"),
       "duplicate field `asset`"},
      {"missing id is named first", "{\"title\": \"t\"}", "missing field `id`"},
      {"missing kind", std::string("{\"id\": \"") + kA + "\"}", "missing field `kind`"},
      {"missing updatedAt",
       std::string("{\"id\": \"") + kA + "\", \"kind\": \"note\", \"createdAt\": 1}",
       "missing field `updatedAt`"},
      {"canvas without w", item_with("\"canvas\": {\"x\": 1, \"y\": 1, \"h\": 1}"),
       "missing field `w`"},
      {"asset without mime", item_with("\"asset\": {\"file\": \"f\"}"), "missing field `mime`"},
      {"string for a number", item_with("\"order\": \"1\""),
       "invalid type: string \"1\", expected f64"},
      {"number for a string", item_with("\"title\": 5"),
       "invalid type: integer `5`, expected a string"},
      {"fraction for an integer", item_with("\"deletedAt\": 1.0"),
       "floating point `1.0`, expected i64"},
      {"negative u32", item_with("\"asset\": {\"file\": \"f\", \"mime\": \"m\", \"pages\": -1}"),
       "invalid value: integer `-1`, expected u32"},
      {"u32 overflow",
       item_with("\"asset\": {\"file\": \"f\", \"mime\": \"m\", \"height\": 4294967296}"),
       "expected u32"},
      {"integer beyond 64 bits",
       item_with("\"asset\": {\"file\": \"f\", \"mime\": \"m\", \"bytes\": 18446744073709551616}"),
       "expected u64"},
      {"null for a required string", item_with("\"title\": null"),
       "invalid type: null, expected a string"},
      {"null flag", item_with("\"trashedWithBoard\": null"), "expected a boolean"},
      {"not an id", item_with("\"tagIds\": [\"nope\"]"), "expected a UUID string"},
      {"unknown kind",
       std::string("{\"id\": \"") + kA +
           "\", \"kind\": \"video\", \"createdAt\": 1, \"updatedAt\": 2}",
       "unknown variant `video`"},
      {"object where a list belongs", item_with("\"tagIds\": {}"),
       "invalid type: map, expected a sequence"},
      {"list where a string belongs", item_with("\"url\": []"),
       "invalid type: sequence, expected a string"},
      {"top level is not an object", "[]", "invalid type: sequence, expected struct Item"},
      {"something after the value", item_with("") + " x", "line 1"},
      {"second value after the first", item_with("") + item_with(""), "line 1"},
      {"empty file", "", "line 1 column 0"},
      {"truncated", item_with("").substr(0, 40), "line 1"},
      {"byte-order mark", "\xEF\xBB\xBF" + item_with(""), "expected value at line 1 column 1"},
      {"NUL and garbage after the value", item_with("") + std::string("\0garbage", 8),
       "unexpected NUL byte"},
      {"NUL right after the value", item_with("") + std::string(1, '\0'), "unexpected NUL byte"},
      {"raw NUL in a string", item_with(std::string("\"title\": \"a\0b\"", 14)),
       "unexpected NUL byte"},
      {"escaped NUL in a string", item_with("\"title\": \"a\\u0000b\""), ""},
      {"number too large for a double", item_with("\"order\": 1e400"), "line 1"},
      {"invalid UTF-8 in a string", item_with("\"title\": \"a\xff\""), "line 1"},
      {"nesting of 128 levels", item_with("\"deep\": " + nested_arrays(127)), ""},
      {"nesting deeper than 128 levels", item_with("\"deep\": " + nested_arrays(128)),
       "recursion limit exceeded"},
  };
  for (const auto& c : cases) {
    auto r = format::parse_item(c.json);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << (r.ok() ? "" : r.error().message());
    } else if (r.ok()) {
      // The failure is recorded without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << c.name << ": read although it should not";
    } else {
      // Searching for a part leaves the rest of the wording and the position free to vary between
      // rows.
      EXPECT_NE(r.error().message().find(c.error), std::string::npos)
          << c.name << ": " << r.error().message();
      // A refusal must also give a position, whether the syntax was wrong or a field was missing
      // or had the wrong type.
      EXPECT_NE(r.error().message().find(" at line "), std::string::npos) << c.name;
    }
  }
}

TEST(RecordReader, DefaultsAndConversions) {
  // An integer is accepted where a floating-point value is expected, so 3 reads as 3.0. The width
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, and turns into infinity
  // instead of an error.
  auto r = format::parse_item(
      item_with("\"order\": 3, \"canvas\": {\"x\": 1, \"y\": -2.5, \"w\": 1e39, \"h\": null}, "
                "\"tagIds\": [\"" +
                std::string(kB) + "\"], \"asset\": {\"file\": \"f\", \"mime\": \"m\"}"));
  // The test stops here on failure, because the checks below reach into the result.
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r->title, "");
  EXPECT_EQ(r->order, 3.0);
  // The z member may be left out and then reads as zero, unlike w, whose absence is an error.
  EXPECT_EQ(r->canvas->z, 0);
  EXPECT_EQ(r->canvas->y, -2.5f);
  EXPECT_TRUE(std::isinf(r->canvas->w));  // beyond 32 bits, as read
  EXPECT_EQ(r->canvas->h, 0.0f);
  // An asset needs only its file and mime; the other members fall back to zero or false.
  EXPECT_EQ(r->asset->width, 0u);
  EXPECT_FALSE(r->asset->screenshot);
  EXPECT_FALSE(r->trashedWithBoard);
  ASSERT_EQ(r->tagIds.size(), 1u);
  EXPECT_EQ(r->tagIds[0].str(), kB);
}

TEST(RecordReader, IdsInEveryAcceptedForm) {
  // Upper case, missing hyphens, braces and the URN prefix in either case are all taken as the
  // same id.
  const std::string forms[] = {
      "0F8FAD5B-D9CB-469F-A165-70867728950E",
      "0f8fad5bd9cb469fa16570867728950e",
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",
      "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e",
      "URN:UUID:0F8FAD5B-D9CB-469F-A165-70867728950E",
  };
  for (const auto& form : forms) {
    auto r = format::parse_item("{\"id\": \"" + form +
                                "\", \"kind\": \"image\", \"createdAt\": 1, \"updatedAt\": 2}");
    ASSERT_TRUE(r.ok()) << form;
    EXPECT_EQ(r->id.str(), kA);
    // Writing the item again gives the lower-case hyphenated id, so the form used in the original
    // file is not kept.
    Item it = *r;
    EXPECT_NE(format::item_json(it).find(std::string("\"id\": \"") + kA + "\""), std::string::npos);
  }
}

TEST(RecordReader, MessagesCarryTheLineAndColumn) {
  // The repeated key stands on the fourth line after two spaces. With its quotes it takes six
  // characters, so column 8 is its closing quote: lines and columns count from 1, and the error is
  // raised at the key, before its value is read.
  std::string json =
      std::string("{\n  \"id\": \"") + kA + "\",\n  \"kind\": \"note\",\n  \"kind\": \"note\"\n}";
  auto r = format::parse_item(json);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "duplicate field `kind` at line 4 column 8");
}

TEST(RecordReader, Boards) {
  // A board must have a title, whereas an item without one reads with an empty title. Tags are
  // checked as strictly as the board itself, but a null order still reads as zero.
  const Case cases[] = {
      {"required keys only", board_with(""), ""},
      {"missing title", std::string("{\"id\": \"") + kB + "\", \"createdAt\": 1, \"updatedAt\": 2}",
       "missing field `title`"},
      {"missing everything names id", "{}", "missing field `id`"},
      {"tag without color",
       board_with("\"tags\": [{\"id\": \"" + std::string(kA) +
                  "\", \"title\": \"t\", \"order\": 1}]"),
       "missing field `color`"},
      {"tag order null reads as zero",
       board_with("\"tags\": [{\"id\": \"" + std::string(kA) +
                  "\", \"title\": \"t\", \"color\": \"FF0000\", \"order\": null}]"),
       ""},
      {"tag that is not an object", board_with("\"tags\": [1]"), "expected struct Tag"},
      {"unknown layout", board_with("\"layout\": \"list\""), "unknown variant `list`"},
      {"null favorite", board_with("\"favorite\": null"), "expected a boolean"},
      {"duplicate tags", board_with("\"tags\": [], \"tags\": []"), "duplicate field `tags`"},
  };
  for (const auto& c : cases) {
    auto r = format::parse_board(c.json);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << (r.ok() ? "" : r.error().message());
    } else if (r.ok()) {
      ADD_FAILURE() << c.name << ": read although it should not";
    } else {
      EXPECT_NE(r.error().message().find(c.error), std::string::npos)
          << c.name << ": " << r.error().message();
    }
  }
}

TEST(RecordReader, BoardValues) {
  auto r = format::parse_board(
      board_with("\"emoji\": null, \"layout\": \"canvas\", \"deletedAt\": 9, \"tags\": "
                 "[{\"id\": \"" +
                 std::string(kA) + "\", \"title\": \"t\", \"color\": \"FF0000\", \"order\": 2}]"));
  ASSERT_TRUE(r.ok()) << r.error().message();
  // A null emoji reads as no value. The second board below shows the contrast: an empty string
  // stays a set, empty value, matching what the writer does with it.
  EXPECT_FALSE(r->emoji.has_value());
  EXPECT_FALSE(r->favorite);
  EXPECT_EQ(r->layout, BoardLayout::Canvas);
  EXPECT_EQ(r->deletedAt, 9);
  ASSERT_EQ(r->tags.size(), 1u);
  // The file holds the integer 2, which is converted to a double.
  EXPECT_EQ(r->tags[0].order, 2.0);
  auto empty_emoji = format::parse_board(board_with("\"emoji\": \"\""));
  ASSERT_TRUE(empty_emoji.ok());
  EXPECT_EQ(empty_emoji->emoji, std::optional<std::string>(""));
}

TEST(RecordReader, Manifest) {
  // A version of 4294967296 is one too large for 32 bits, and 2.0 is refused because a number with
  // a fraction part is not an integer, whatever its value.
  struct M {
    std::string json;
    std::string error;
  } cases[] = {
      {std::string("{\"schemaVersion\": 2, \"id\": \"") + kA + "\"}", ""},
      {std::string("{\"id\": \"") + kA + "\"}", "missing field `schemaVersion`"},
      {"{\"schemaVersion\": 1}", "missing field `id`"},
      {std::string("{\"schemaVersion\": 4294967296, \"id\": \"") + kA + "\"}", "expected u32"},
      {std::string("{\"schemaVersion\": 2.0, \"id\": \"") + kA + "\"}", "expected u32"},
  };
  for (const auto& c : cases) {
    auto r = format::parse_manifest(c.json);
    if (c.error.empty()) {
      // A failed assertion ends the whole test, so the rows after it do not run.
      ASSERT_TRUE(r.ok()) << r.error().message();
      // The manifest in the table has no createdAt; unlike in items and boards, that is allowed
      // and reads as zero.
      EXPECT_EQ(r->createdAt, 0);
      EXPECT_EQ(r->schemaVersion, 2u);
    } else {
      ASSERT_FALSE(r.ok()) << c.json;
      EXPECT_NE(r.error().message().find(c.error), std::string::npos) << r.error().message();
    }
  }
}

TEST(RecordReader, WrittenRecordsReadBackEqual) {
  // The result is compared with this same object and not with a fixed text, so it does not matter
  // which values create fills in.
  Item it = Item::create(*Id::parse(kB), ItemKind::Bookmark);
  it.title = "t\n\"q\"";
  it.url = "https://e.com";
  it.order = 0.1;
  it.tagIds = {Id::random()};
  // Zero pages are left out of the file, so equality also depends on the reader's default matching
  // the omitted value.
  it.asset = Asset{"x.png", "image/png", 10, 20, 30, {"AABBCC"}, 0, true};
  // The floats cover plain and exponent notation: 0.1f is written out, while 1e-7f and 3e13f use
  // an exponent. Each must return to the same 32 bits.
  it.canvas = CanvasRect{0.1f, 1e-7f, 3e13f, 4, -9};
  it.deletedAt = 77;
  auto back = format::parse_item(format::item_json(it));
  ASSERT_TRUE(back.ok()) << back.error().message();
  back->board = it.board;  // not stored in the file
  EXPECT_EQ(*back, it);

  Board b = Board::create("board");
  // This emoji takes four bytes in UTF-8 and must pass through both directions unchanged.
  b.emoji = "🌿";
  b.tags = {Tag{Id::random(), "a", "112233", -0.5}};
  b.layout = BoardLayout::Canvas;
  auto bb = format::parse_board(format::board_json(b));
  ASSERT_TRUE(bb.ok()) << bb.error().message();
  EXPECT_EQ(*bb, b);
}
