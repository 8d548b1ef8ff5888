/*
 * Pins the exact text produced for numbers, strings and whole JSON documents. Two helpers run the
 * append functions on an empty string, so the tables can compare results directly. A random round
 * trip then checks that finite numbers read back to the same value, and the last test sends one
 * sequence of writer calls through both layouts.
 */
#include "tessarine/library/format/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace tessarine;

namespace {

std::string f64_text(double v) {
  std::string s;
  format::append_f64(s, v);
  return s;
}

std::string f32_text(float v) {
  std::string s;
  format::append_f32(s, v);
  return s;
}

}  // namespace

TEST(JsonWriter, DoublesAreShortestWithPointOrExponent) {
  const double inf = std::numeric_limits<double>::infinity();
  // The rows sit on both sides of each change of notation: 1e15 is still written out and 1e16
  // takes an exponent, while 0.00001 stays plain and 1e-6 does not. Whole numbers in plain form
  // keep ".0".
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.0, "2.0"},
      {1.5, "1.5"},
      {-3.25, "-3.25"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.5e17, "1.5e17"},
      {0.00001, "0.00001"},
      {0.000012, "0.000012"},
      {1e-6, "1e-6"},
      {1e-7, "1e-7"},
      {-1.5e-7, "-1.5e-7"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      // Never written as a number or as null: a reader would refuse the record.
      {std::nan(""), "0.0"},
      {inf, "0.0"},
      {-inf, "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(f64_text(c.v), c.text) << c.text;
}

TEST(JsonWriter, FloatsAreShortestForThirtyTwoBits) {
  // Floats change notation at other points than doubles: 1e12 and 1e-6 are plain, 1e13 and 1e-7
  // are not. The row for 0.1f would show a long tail of digits if the value were widened to a
  // double first.
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0.0"},
      {0.1f, "0.1"},
      {100.5f, "100.5"},
      {-24.0f, "-24.0"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {3.4028235e38f, "3.4028235e38"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.1754944e-38f, "1.1754944e-38"},
      {std::numeric_limits<float>::quiet_NaN(), "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(f32_text(c.v), c.text) << c.text;
}

TEST(JsonWriter, FloatTextReadsBackToTheSameValue) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(42);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double d;
    // Copying raw bits reaches the whole range of exponents, including subnormal numbers, which a
    // uniform distribution over values would hardly touch.
    std::memcpy(&d, &bits, sizeof d);
    // NaN and the infinities are written as "0.0" and cannot read back equal. Skipping here also
    // drops the float half of this draw.
    if (!std::isfinite(d)) continue;
    std::string t = f64_text(d);
    EXPECT_EQ(std::strtod(t.c_str(), nullptr), d) << t;
    uint32_t fbits = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    std::string ft = f32_text(f);
    // Reading with strtof rounds once, straight to 32 bits; going through a double could round
    // twice.
    EXPECT_EQ(std::strtof(ft.c_str(), nullptr), f) << ft;
  }
}

TEST(JsonWriter, StringEscapes) {
  // The input is a std::string so that a NUL byte can be part of it. Invalid bytes are replaced
  // one by one: the three bytes ED A0 80 give three replacement characters.
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f\x00", 3), "\"\\u0001\\u001f\\u0000\""},
      {"a/b", "\"a/b\""},
      {"\x7f", "\"\x7f\""},
      {"Grüße ✓ 𝄞", "\"Grüße ✓ 𝄞\""},
      // Bytes that are not UTF-8 never reach a file as they are.
      {"a\xff"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string s;
    format::append_json_string(s, c.in);
    EXPECT_EQ(s, c.out);
  }
}

TEST(JsonWriter, PrettyAndCompactLayout) {
  auto build = [](format::JsonWriter& w) {
    w.begin_object();
    w.key("a").i64(-1);
    w.key("empty").begin_array().end_array();
    w.key("none").begin_object().end_object();
    w.key("list")
        .begin_array()
        .u64(1)
        .begin_object()
        .key("k")
        .boolean(true)
        .end_object()
        .end_array();
    // The cast comes before the shift because shifting a plain int by 100 is undefined. The result
    // needs more than 64 bits.
    w.key("big").u128(static_cast<unsigned __int128>(1) << 100);
    w.key("n").null();
    w.end_object();
  };
  format::JsonWriter pretty;
  build(pretty);
  EXPECT_EQ(pretty.text(),
            "{\n"
            "  \"a\": -1,\n"
            "  \"empty\": [],\n"
            "  \"none\": {},\n"
            "  \"list\": [\n"
            "    1,\n"
            "    {\n"
            "      \"k\": true\n"
            "    }\n"
            "  ],\n"
            "  \"big\": 1267650600228229401496703205376,\n"
            "  \"n\": null\n"
            "}");
  format::JsonWriter compact(format::JsonWriter::Style::Compact);
  build(compact);
  EXPECT_EQ(compact.text(),
            "{\"a\":-1,\"empty\":[],\"none\":{},\"list\":[1,{\"k\":true}],"
            "\"big\":1267650600228229401496703205376,\"n\":null}");
}
