/*
 * Turns milliseconds since the start of 1970 into a UTC calendar date by integer arithmetic,
 * earlier dates included.
 */
#include "tessarine/base/civil_date.hpp"

namespace tessarine {

CivilDate utc_civil_date(int64_t ms) {
  constexpr int64_t kDayMs = 86'400'000;
  // Division cuts towards zero, so a negative remainder takes one more day off: -1 ms gives day
  // -1, not day 0.
  int64_t days = ms / kDayMs - (ms % kDayMs < 0 ? 1 : 0);
  // Howard Hinnant's days-to-civil: eras of 400 years starting on 1 March.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const unsigned day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const unsigned month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace tessarine
