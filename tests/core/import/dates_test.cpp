/*
 * Pins down how dates and whole numbers from imported JSON become 64-bit integers. Text goes
 * through parse_date, which takes calendar dates or plain numbers and yields Unix milliseconds;
 * value_to_ms and doc_date_to_millis accept any JSON value and differ in the epoch they give to
 * numbers. The conversions at the end settle what happens to NaN, halves and values beyond the
 * range. An empty optional means that the input was refused, which is different from a time of 0.
 */
#include "tessarine/import/dates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarine::import;
using nlohmann::json;

namespace {

struct DateCase {
  const char* text;
  std::optional<int64_t> ms;
};

TEST(ParseDate, AcceptedAndRefusedTexts) {
  // An offset is subtracted: 14:30:00.5+02:00 is 12:30:00.5 UTC. Fraction digits past the third
  // are cut, so ,123456 counts as 123 ms. Days up to 31 pass in any month and run over, making
  // 2023-02-31 the 3rd of March, and second 60 runs into the next minute. A plain number below
  // 100000000000 is taken as seconds, from there on as milliseconds; 20240102 is therefore a count
  // of seconds and not a date.
  const DateCase cases[] = {
      {"2024-03-05", 1709596800000},
      {"2024-03-05T14:30:00Z", 1709649000000},
      {"2024-03-05 14:30", 1709649000000},
      {"2024-03-05T14:30:00.5+02:00", 1709641800500},
      {"2024-03-05T14:30:00,123456-0530", 1709668800123},
      {"2024-3-5t9:05:07 GMT", 1709629507000},
      {"2024-01-02T03:04:05+05", 1704146645000},
      {"2024-01-02Z", 1704153600000},
      {"2024-01-02T03:04:05 +0000", 1704164645000},
      {"2023-02-31", 1677801600000},
      {"2016-12-31T23:59:60Z", 1483228800000},
      {"1969-12-31T23:59:59.5Z", -500},
      {"0001-01-01", -62135596800000},
      {"9999-12-31T23:59:59.999Z", 253402300799999},
      {"2024-01-02T03:04:05.05Z", 1704164645050},
      {"2024-01-02T00:00:00+99:99", 1704153600000 - 6039 * 60000},
      {"  2024-03-05\t", 1709596800000},
      {"\xE3\x80\x80"
       "2024-03-05"
       "\xC2\xA0",
       1709596800000},  // ideographic space, no-break space
      {"1700000000", 1700000000000},
      {"1700000000123", 1700000000123},
      {"99999999999", 99999999999000},
      {"100000000000", 100000000000},
      {"-5", -5000},
      {"12.5", 12500},
      {"12.", 12000},
      {".5", 500},
      {"0.0005", 1},  // 0.5 ms rounds away from zero
      {"-0.0005", -1},
      {"20240102", 20240102000},
      {"2024-01-02T03", std::nullopt},
      {"2024-01-02T03:4", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-01-32", std::nullopt},
      {"2024-01-02T24:00", std::nullopt},
      {"2024-01-02T23:60", std::nullopt},
      {"2024-01-00", std::nullopt},
      {"2024-01", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1-2", std::nullopt},
      {"5-", std::nullopt},
      {".", std::nullopt},
      {"--5", std::nullopt},
      {"1e5", std::nullopt},
      {"+5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"2024-01-02T03:04:05+1", std::nullopt},
      {"2024-01-02T03:04.5", std::nullopt},  // a fraction needs seconds
      {"2024-01-02x", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_date(c.text), c.ms) << "text: \"" << c.text << "\"";
  }
  // A number beyond the float range is no time.
  EXPECT_EQ(parse_date(std::string(400, '9')), std::nullopt);
}

// The literals are split after some escapes because a hex escape takes in every hex digit that
// follows: "\xA2024" would be read as one oversized character.
TEST(ParseDate, OtherUnicodeDigits) {
  // Arabic-Indic digits match the pattern but only ASCII digits convert: in the date that
  // refuses the text, in the time they count as 0, in the zone they are dropped.
  EXPECT_EQ(parse_date("\xD9\xA2"
                       "024-01-02"),
            std::nullopt);
  EXPECT_EQ(parse_date("2024-01-02T\xD9\xA1\xD9\xA2:30"), parse_date("2024-01-02T00:30"));
  EXPECT_EQ(parse_date("2024-01-02T01:30:00.\xD9\xA5"), parse_date("2024-01-02T01:30:00"));
  EXPECT_EQ(parse_date("2024-01-02T01:30+\xD9\xA0\xD9\xA1"), std::nullopt);
}

TEST(DaysFromCivil, KnownDays) {
  // Days count from 1970-01-01 and go negative before it. Times 86400000 they give the
  // milliseconds at midnight: 2024-03-05 is day 19787, hence 1709596800000.
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  EXPECT_EQ(days_from_civil(2000, 3, 1), 11017);
  EXPECT_EQ(days_from_civil(1969, 12, 31), -1);
  // Year 0 is a leap year, so March -1 to March 0 spans 366 days.
  EXPECT_EQ(days_from_civil(-1, 3, 1), days_from_civil(0, 3, 1) - 366);
}

TEST(ValueToMs, NumbersAndOtherValues) {
  struct Case {
    json value;
    std::optional<int64_t> ms;
  };
  // Numbers follow the same seconds or milliseconds split as text, but a huge one such as 1e300 is
  // clamped to the integer range, where parse_date refuses a text of 400 nines. Booleans are not
  // taken as 1 and 0.
  const Case cases[] = {
      {1700000000, 1700000000000},
      {1700000000123, 1700000000123},
      {1e11, 100000000000},
      {-1.5, -1500},
      {"2024-03-05", 1709596800000},
      {"not a date", std::nullopt},
      {nullptr, std::nullopt},
      {true, std::nullopt},
      {json::array({1}), std::nullopt},
      {json::object(), std::nullopt},
      {1e300, std::numeric_limits<int64_t>::max()},
      {-1e300, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(value_to_ms(&c.value), c.ms) << c.value.dump();
  // A null pointer stands for no value at all and gives the same result as a JSON null.
  EXPECT_EQ(value_to_ms(nullptr), std::nullopt);
}

TEST(DocDateToMillis, SecondsSince2001) {
  struct Case {
    json value;
    std::optional<int64_t> ms;
  };
  // Numbers are seconds since 2001-01-01, which lies 978307200 seconds after the Unix epoch:
  // 726710400 + 978307200 = 1705017600. The same digits as text get no such shift and are read as
  // Unix seconds, so the JSON type alone decides between two dates 31 years apart.
  const Case cases[] = {
      {0, 978307200000},
      {1.5, 978307201500},
      {-978307200, 0},
      {726710400, 1705017600000},
      {1e18, std::numeric_limits<int64_t>::max()},
      {"726710400", 726710400000},
      {"2024-01-12", 1705017600000},
      {"soon", std::nullopt},
      {nullptr, std::nullopt},
      {false, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(doc_date_to_millis(&c.value), c.ms) << c.value.dump();
  EXPECT_EQ(doc_date_to_millis(nullptr), std::nullopt);
}

TEST(JsonI64, WholeNumbersFromAnyShape) {
  struct Case {
    json value;
    std::optional<int64_t> n;
  };
  // Fractions are cut towards zero, unlike the rounding used for dates. Text is read as a
  // floating-point number after trimming, which is why "1e3" and "inf" pass here.
  // 18446744073709551615 fits only an unsigned integer, and a plain cast would turn it into -1
  // instead of the maximum.
  const Case cases[] = {
      {true, 1},
      {false, 0},
      {42, 42},
      {1.9, 1},
      {-1.9, -1},
      {" 12.7 ", 12},
      {"1e3", 1000},
      {"+7", 7},
      {"nan", 0},
      {"NaN", 0},
      {"inf", std::numeric_limits<int64_t>::max()},
      {"-Infinity", std::numeric_limits<int64_t>::min()},
      {"1e400", std::numeric_limits<int64_t>::max()},
      {json::parse("18446744073709551615"), std::numeric_limits<int64_t>::max()},
      {json::parse("-99999999999999999999"), std::numeric_limits<int64_t>::min()},
      {1e19, std::numeric_limits<int64_t>::max()},
      {"abc", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
      {json::array(), std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    json obj = {{"k", c.value}};
    EXPECT_EQ(json_i64(obj, "k"), c.n) << c.value.dump();
  }
  EXPECT_EQ(json_i64(json::object(), "k"), std::nullopt);
  // A value that is not an object has no keys, so the lookup gives nothing rather than throwing.
  EXPECT_EQ(json_i64(json::array({1}), "k"), std::nullopt);
}

TEST(FloatToInt, SaturatesAndRoundsAwayFromZero) {
  EXPECT_EQ(f64_to_i64(std::nan("")), 0);
  // This is 2^63 - 1024, the largest double below 2^63, and must convert exactly. The next double
  // is 2^63 itself, one more than the maximum, where an unchecked cast would be undefined.
  EXPECT_EQ(f64_to_i64(9223372036854774784.0), 9223372036854774784);
  EXPECT_EQ(f64_to_i64(9223372036854775808.0), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(f64_to_i64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(round_to_i64(2.5), 3);
  // Halves go away from zero on both sides; rounding to even would give -2.
  EXPECT_EQ(round_to_i64(-2.5), -3);
}

}  // namespace
