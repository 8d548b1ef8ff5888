#pragma once
// Texts for dates, ages and byte sizes in the current language.

#include <cstdint>
#include <string>

namespace tessarine::app {

struct CivilDate {
  int64_t year;
  unsigned month;  // 1-12
  unsigned day;    // 1-31
  bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 to a proleptic Gregorian date (negative days included).
CivilDate civil_from_days(int64_t days);

// The date template of the current language filled with day, month number, month name (long or
// short) and year. A month of 0 names January and one above 12 December.
std::string format_date(int64_t year, unsigned month, unsigned day, bool long_month_names);

// The age of `time_ms` (ms since 1970) at `now_ms`: "Just now", minutes, hours, "Yesterday",
// days, else the date in UTC with short month names.
std::string relative_time(int64_t time_ms, int64_t now_ms);
// The same against the clock.
std::string relative_time(int64_t time_ms);

// "—" for 0, else bytes, KB (no decimals) or MB (one decimal), in binary units.
std::string format_bytes(uint64_t size);

}  // namespace tessarine::app
