#pragma once
// Calendar days of the proleptic Gregorian calendar from times in milliseconds since 1970.

#include <cstdint>

namespace tessarine {

struct CivilDate {
  int64_t year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The UTC calendar day of `ms` (days by floor division, so times before 1970 fall on the day
// before).
CivilDate utc_civil_date(int64_t ms);

}  // namespace tessarine
