/*
 * Builds the texts shown for dates, ages and byte sizes. An age is tested against ever longer
 * limits, and from 30 days on the timestamp becomes a UTC day number, then a civil date, then the
 * language's short date. Sizes use fixed unit names and bypass the language texts.
 */
#include "text/formats.hpp"

#include <algorithm>
#include <cstdio>

#include "i18n/i18n.hpp"
#include "tessarine/base/clock.hpp"

namespace tessarine::app {

// Day 0 gives z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1 January; the
// year, counted from March, is 1969 until the return adds one.
CivilDate civil_from_days(int64_t days) {
  // Eras of 400 years (146097 days), the year counted from 1 March.
  int64_t z = days + 719468;
  // Division truncates towards zero, so negative values are shifted first to round down and keep
  // doe within 0 to 146096.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {m <= 2 ? y + 1 : y, static_cast<unsigned>(m), static_cast<unsigned>(d)};
}

std::string format_date(int64_t year, unsigned month, unsigned day, bool long_month_names) {
  unsigned index = std::clamp(month, 1u, 12u) - 1;
  TextId first = long_month_names ? TextId::January : TextId::ShortJan;
  // Relies on the twelve month ids following one another in TextId, in both the long and the short
  // run.
  auto name = ui_text(static_cast<TextId>(static_cast<unsigned>(first) + index));
  std::string d = std::to_string(day);
  std::string m = std::to_string(month);
  std::string y = std::to_string(year);
  return fill_placeholders(ui_text(TextId::DateTemplate),
                           {{"d", d}, {"m", m}, {"month", name}, {"y", y}});
}

std::string relative_time(int64_t time_ms, int64_t now) {
  constexpr int64_t kMinute = 60'000;
  constexpr int64_t kHour = 3'600'000;
  constexpr int64_t kDay = 86'400'000;
  int64_t age = now - time_ms;
  // A time ahead of the clock has a negative age and also lands here.
  if (age < kMinute) return std::string(ui_text(TextId::JustNow));
  if (age < kHour) {
    return fill_placeholders(ui_text(TextId::MinutesAgo), {{"n", std::to_string(age / kMinute)}});
  }
  if (age < kDay)
    return fill_placeholders(ui_text(TextId::HoursAgo), {{"n", std::to_string(age / kHour)}});
  if (age < 2 * kDay) return std::string(ui_text(TextId::Yesterday));
  if (age < 30 * kDay) return plural(TextId::NDaysAgo, static_cast<uint64_t>(age / kDay));
  // Rounds down before 1970: -1 ms gives day -1, 31 December 1969.
  int64_t days = time_ms / kDay - (time_ms % kDay < 0 ? 1 : 0);
  CivilDate date = civil_from_days(days);
  return format_date(date.year, date.month, date.day, false);
}

std::string relative_time(int64_t time_ms) { return relative_time(time_ms, now_ms()); }

std::string format_bytes(uint64_t size) {
  if (size == 0) return "\xE2\x80\x94";
  if (size < 1024) return std::to_string(size) + " B";
  char buffer[64];
  // printf rounds the exact binary value to nearest, ties to even.
  if (size < 1'048'576) {
    std::snprintf(buffer, sizeof buffer, "%.0f KB", static_cast<double>(size) / 1024.0);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(size) / 1048576.0);
  }
  return buffer;
}

}  // namespace tessarine::app
