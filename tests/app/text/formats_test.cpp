/*
 * Pins the exact English text of dates, ages, byte sizes and durations, mostly as tables with rows
 * on either side of a threshold. The date and age formatters take their language from one stored
 * setting, so their tests store a language before calling them. Ages are measured against a fixed
 * `now`, which keeps the results independent of the clock.
 */
#include "text/formats.hpp"

#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "text/duration_text.hpp"

using namespace tessarine;
using namespace tessarine::app;

// Day 0 is 1 January 1970 and earlier days are negative. Year 0 counts as a leap year: day -719468
// is its 1 March, and the day before is 29 February.
TEST(Formats, CivilFromDays) {
  struct Case {
    int64_t days;
    CivilDate date;
  } cases[] = {
      {0, {1970, 1, 1}},      {-1, {1969, 12, 31}},      {59, {1970, 3, 1}},
      {11016, {2000, 2, 29}}, {20152, {2025, 3, 5}},     {-719468, {0, 3, 1}},
      {-719469, {0, 2, 29}},  {2932896, {9999, 12, 31}}, {-25567, {1900, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(civil_from_days(c.days), c.date) << c.days;
}

TEST(Formats, DatesInEnglish) {
  app::internal::store_current_language(Language::English);
  EXPECT_EQ(format_date(2025, 3, 5, false), "5 Mar 2025");
  EXPECT_EQ(format_date(2025, 3, 5, true), "5 March 2025");
  // A month outside 1 to 12 is clamped: 0 gives January, 13 gives December.
  EXPECT_EQ(format_date(2025, 0, 1, false), "1 Jan 2025");
  EXPECT_EQ(format_date(2025, 13, 1, true), "1 December 2025");
  EXPECT_EQ(format_date(-44, 3, 15, false), "15 Mar -44");
}

TEST(Formats, RelativeTimeThresholds) {
  app::internal::store_current_language(Language::English);
  const int64_t now = 1'741'132'800'000;  // 2025-03-05 00:00 UTC
  const int64_t s = 1000, min = 60 * s, h = 60 * min, d = 24 * h;
  // Ages are elapsed time, not calendar days: 47 h is still "Yesterday", 48 h is "2 days ago". An
  // age of now + 1 falls 1 ms before 1970, so the day must be rounded down, not towards zero, to
  // give 31 December 1969.
  struct Case {
    int64_t age;
    const char* text;
  } cases[] = {
      {-5 * d, "Just now"},
      {0, "Just now"},
      {59 * s, "Just now"},
      {60 * s, "1 min ago"},
      {59 * min + 59 * s, "59 min ago"},
      {h, "1 h ago"},
      {23 * h + 59 * min, "23 h ago"},
      {24 * h, "Yesterday"},
      {47 * h, "Yesterday"},
      {48 * h, "2 days ago"},
      {29 * d + 23 * h, "29 days ago"},
      {30 * d, "3 Feb 2025"},
      {now, "1 Jan 1970"},
      {now + 1, "31 Dec 1969"},
  };
  for (const auto& c : cases) EXPECT_EQ(relative_time(now - c.age, now), c.text) << c.age;
}

TEST(Formats, ByteSizes) {
  // The unit is chosen before rounding, so 1048575 bytes read 1024 KB, not 1.0 MB. Halves of a KB
  // go to the even number: 1.5 and 2.5 both give 2.
  struct Case {
    uint64_t size;
    const char* text;
  } cases[] = {
      {0, "\xE2\x80\x94"},  {1, "1 B"},
      {1023, "1023 B"},     {1024, "1 KB"},
      {1536, "2 KB"},       {2560, "2 KB"},
      {1048575, "1024 KB"}, {1048576, "1.0 MB"},
      {1572864, "1.5 MB"},  {5368709120ull, "5120.0 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_bytes(c.size), c.text) << c.size;
}

// The unit is the largest that leaves at least 1, and trailing zeros are dropped: 1500 ms becomes
// 1.5s.
TEST(Formats, DurationsAsLogged) {
  using namespace std::chrono;
  EXPECT_EQ(duration_text(nanoseconds(412'503'000)), "412.503ms");
  EXPECT_EQ(duration_text(milliseconds(1500)), "1.5s");
  EXPECT_EQ(duration_text(seconds(2)), "2s");
  EXPECT_EQ(duration_text(microseconds(12)), "12µs");
  EXPECT_EQ(duration_text(nanoseconds(7)), "7ns");
  EXPECT_EQ(duration_text(nanoseconds(1'000'001)), "1.000001ms");
}

TEST(Formats, OtherLanguages) {
  const int64_t now = 1'741'132'800'000;  // 2025-03-05 00:00 UTC
  const int64_t d = 86'400'000;
  app::internal::store_current_language(Language::Ukrainian);
  // 21 takes the singular form of the day triple in Ukrainian.
  EXPECT_EQ(relative_time(now - 21 * d, now), plural(TextId::NDaysAgo, 21));
  EXPECT_EQ(
      plural(TextId::NDaysAgo, 21),
      fill_placeholders(text_in(text_table(Language::Ukrainian), TextId::NDaysAgo), {{"n", "21"}}));
  for (Language lang : {Language::Japanese, Language::ChineseSimplified}) {
    app::internal::store_current_language(lang);
    std::string date = format_date(2025, 3, 5, false);
    EXPECT_NE(date.find("2025"), std::string::npos);
    // Neither the year 2025 nor the day 5 contains a 3, so a 3 can only come from the month.
    EXPECT_NE(date.find("3"), std::string::npos) << "the month number, not its name";
    EXPECT_EQ(date.find("Mar"), std::string::npos);
  }
  app::internal::store_current_language(Language::English);
}
