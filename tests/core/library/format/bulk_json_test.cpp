// The reader of bulk JSON against the placed reader: for every document both accept or both
// refuse, and an accepted one gives the same events with the same values.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tessarine/library/format/json_reader.hpp"

using namespace tessarine;

namespace {

// Each event becomes one line of text, so comparing two vectors checks the kinds, the values and
// the order of the events at once. Signed and unsigned integers get different prefixes, so the
// same digits delivered through another handler still count as a difference.
class Recorder final : public format::JsonEvents {
 public:
  std::vector<std::string> events;
  bool on_null() override { return add("null"); }
  bool on_bool(bool b) override { return add(b ? "true" : "false"); }
  bool on_int(int64_t v) override { return add("int " + std::to_string(v)); }
  bool on_uint(uint64_t v) override { return add("uint " + std::to_string(v)); }
  // The %a form writes the double exactly in hexadecimal, so values that differ in the last bit,
  // or only in the sign of zero, give different text. The longest finite value needs 30 characters
  // with the prefix, well within the buffer.
  bool on_float(double v) override {
    char text[64];
    std::snprintf(text, sizeof text, "float %a", v);
    return add(text);
  }
  bool on_string(std::string& s) override { return add("string " + s); }
  bool on_start_object() override { return add("{"); }
  bool on_key(std::string& k) override { return add("key " + k); }
  bool on_end_object() override { return add("}"); }
  bool on_start_array() override { return add("["); }
  bool on_end_array() override { return add("]"); }

 private:
  // The constant true tells the reader to go on, so a refusal in the comparison below comes from
  // the document and not from this handler.
  bool add(std::string e) {
    events.push_back(std::move(e));
    return true;
  }
};

TEST(BulkJson, ReadsWhatThePlacedReaderReads) {
  const std::string deep_ok =
      std::string(format::kMaxJsonDepth, '[') + std::string(format::kMaxJsonDepth, ']');
  // One bracket more than the limit puts the pair on both sides of the boundary. Documents in the
  // table that hold a NUL byte are built with an explicit length, since construction from a plain
  // literal would stop at the NUL.
  const std::string too_deep =
      std::string(format::kMaxJsonDepth + 1, '[') + std::string(format::kMaxJsonDepth + 1, ']');
  // A table of short cases, packed.
  // clang-format off
  const std::vector<std::string> documents = {
      // accepted
      "{}", "[]", " \t\r\n{ \"a\" : [ 1 , -2 ] } \n", R"({"a":{"b":[{},[],""]},"c":null})",
      "[true,false,null]", "0", "-0", "[18446744073709551615, 18446744073709551616]",
      "[-9223372036854775808, -9223372036854775809]",
      "[0.5, -1.25e3, 1E+2, 1e-2, 2.5E-3, 1.7976931348623157e308, 1e400, -1e400, 1e-400]",
      "[4.9e-324, 123456789012345678901234567890.5e-10]",
      R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u20AC\ud83d\ude00\u0000z")",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF\"",
      "\"\x7F\"", R"({"dup":1,"dup":2})", deep_ok,
      // refused
      "", " ", "{", "[", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "{\"a\":}", "[1 2]", "01",
      "-", "--1", "1.", ".5", "1e", "1e+", "+1", "0x10", "tru", "nul", "fals", "True", "NaN",
      "Infinity", "\"abc", "\"a\x01" "b\"", "\"a\tb\"", R"("\q")", R"("\u12")", R"("\u12G4")",
      R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"("\ud800x")", "\"\xC0\x80\"",
      "\"\xC1\xBF\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF0\x80\x80\x80\"",
      "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\x80\"", "\"\xE2\x82\"", "\"\xE2\x82",
      "\"\xC3\"", "[1] x", "1 2", "\xEF\xBB\xBF{}", "{} {}", std::string("[1,\0]", 5), too_deep, std::string("[1]\0", 4),
      std::string("{}\0garbage", 10), std::string("\"a\0\"", 4), std::string(1, '\0'),
  };
  // clang-format on
  for (const std::string& doc : documents) {
    // Both recorders are new for each document, so events of an earlier one cannot leak into the
    // comparison.
    Recorder placed, bulk;
    const bool placed_ok = format::parse_json(doc, placed).ok();
    const bool bulk_ok = format::parse_json_unplaced(doc, bulk).ok();
    EXPECT_EQ(bulk_ok, placed_ok) << doc;
    // Events are compared only after two successes, because a reader may already have delivered
    // some of them before it meets the error.
    if (placed_ok && bulk_ok) {
      EXPECT_EQ(bulk.events, placed.events) << doc;
    }
  }
}

TEST(BulkJson, AHandlerThatRefusesStopsTheReadingWithItsMessage) {
  class Refuser final : public format::JsonEvents {
   public:
    bool on_null() override { return true; }
    bool on_bool(bool) override { return true; }
    bool on_int(int64_t) override { return true; }
    bool on_uint(uint64_t) override { return true; }
    bool on_float(double) override { return true; }
    // The handler leaves its message in the inherited error member before it returns false. Here 1
    // is accepted, "x" sets "no x", and that text must come back as the message of the failed
    // status.
    bool on_string(std::string& s) override {
      error = "no " + s;
      return false;
    }
    bool on_start_object() override { return true; }
    bool on_key(std::string&) override { return true; }
    bool on_end_object() override { return true; }
    bool on_start_array() override { return true; }
    bool on_end_array() override { return true; }
  } refuser;
  Status read = format::parse_json_unplaced(R"([1, "x", 2])", refuser);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), "no x");
  // The nesting left to a part of a document is its own limit.
  Recorder r;
  // With a limit of 2, the two open arrays of the first text just fit and the third array of the
  // next is refused.
  EXPECT_TRUE(format::parse_json_unplaced("[[1]]", r, 2));
  EXPECT_FALSE(format::parse_json_unplaced("[[[1]]]", r, 2));
}

}  // namespace
