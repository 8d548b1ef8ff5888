/*
 * Turns dates and numbers from imported data into milliseconds since 1970 UTC, or into plain
 * 64-bit integers. parse_date is the centre: it tries a bare number first, then a date pattern,
 * and gets the day number from days_from_civil. value_to_ms and doc_date_to_millis send strings
 * there and differ in how they read JSON numbers. Conversions from double end in f64_to_i64, which
 * clamps values out of range; text and types that do not fit give nullopt.
 */
#include "tessarine/import/dates.hpp"

#include <re2/re2.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "tessarine/import/text_util.hpp"

namespace tessarine::import {

namespace {

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

// Unicode digits and white space have to count in the date pattern, so \d and \s are spelled
// as Unicode classes (RE2's own \d and \s are ASCII only).
#define TS_D "\\p{Nd}"
#define TS_S              \
  "[\\t\\n\\x{0B}\\f\\r " \
  "\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]"

// Built once, on the first call. The groups are year, month, day, hour, minute, second, fraction
// and zone; the time and the zone may be absent.
const RE2& date_pattern() {
  static const RE2 re("^(" TS_D "{4})-(" TS_D "{1,2})-(" TS_D "{1,2})(?:[Tt ](" TS_D "{1,2}):(" TS_D
                      "{2})(?::(" TS_D "{2})(?:[.,](" TS_D "+))?)?)?" TS_S "*(Z|z|UTC|GMT|[+-]" TS_D
                      "{2}(?::?" TS_D "{2})?)?$");
  return re;
}

#undef TS_D
#undef TS_S

bool all_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The decimal value of an ASCII digit run (short runs only).
int64_t ascii_value(std::string_view s) {
  int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Reads the text as a decimal number when it has the plain-number shape: an optional leading
// minus, digits, at most one point, at least one digit.
std::optional<double> plain_decimal(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  size_t digits = 0, points = 0;
  for (size_t j = i; j < t.size(); ++j) {
    if (t[j] >= '0' && t[j] <= '9')
      ++digits;
    else if (t[j] == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  // Infinity serves as a marker here: seconds_or_millis turns it into nullopt.
  if (r.ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> seconds_or_millis(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // Magnitudes from 1e11 up are taken as milliseconds, smaller ones as seconds: 1700000000 and
  // 1700000000000 both give 1700000000000.
  double ms = std::fabs(x) >= 1e11 ? x : x * 1000.0;
  return round_to_i64(ms);
}

// General float syntax: sign, digits with optional point and fraction, optional exponent, or
// the words inf, infinity and nan in any letter case.
std::optional<double> general_float(std::string_view t) {
  std::string_view body = t;
  bool neg = false;
  // std::from_chars accepts no leading plus, so the sign is taken off here and applied at the end.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  std::string lower = ascii_lower(body);
  if (lower == "inf" || lower == "infinity") {
    return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
  size_t i = 0, mant = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++mant;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++mant;
  }
  if (mant == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    size_t exp = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  // std::from_chars would just stop at a foreign character, so trailing text has to be refused
  // here.
  if (i != body.size()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow saturates to infinity, underflow to zero.
    bool big = false;
    // The sign of the exponent tells the two apart: "1e999" is an overflow, "1e-999" an underflow.
    size_t e = lower.find('e');
    if (e == std::string::npos || lower[e + 1] != '-') big = true;
    v = big ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return neg ? -v : v;
}

}  // namespace

int64_t f64_to_i64(double v) {
  if (std::isnan(v)) return 0;
  // This is the largest double below 2^63. The cast is undefined for anything above it or below
  // -2^63, so both sides are clamped first.
  if (v > 9223372036854774784.0) return kI64Max;
  if (v < -9223372036854775808.0) return kI64Min;
  return static_cast<int64_t>(v);
}

int64_t round_to_i64(double v) { return f64_to_i64(std::round(v)); }

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2 ? 1 : 0;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * ((static_cast<int64_t>(m) + 9) % 12) + 2) / 5 + d - 1;
  // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For 2024-01-02 the sum is 5 * 146097 + 23 * 365 + 5 - 0 + 307 - 719468 = 19724.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

std::optional<int64_t> parse_date(std::string_view text) {
  std::string_view t = trim_unicode(text);
  if (t.empty()) return std::nullopt;

  // A bare number has only digits, points and at most one minus; "2024-01-02" has two and goes on
  // to the pattern. A lone "2024" is therefore read as seconds, not as a year.
  bool numberish = t.find("--") == std::string_view::npos;
  size_t minus = 0;
  for (char c : t) {
    if (c == '-')
      ++minus;
    else if (!((c >= '0' && c <= '9') || c == '.'))
      numberish = false;
  }
  if (numberish && minus <= 1) {
    if (auto x = plain_decimal(t)) return seconds_or_millis(*x);
  }

  re2::StringPiece p[8];
  if (!RE2::FullMatch(t, date_pattern(), &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7])) {
    return std::nullopt;
  }
  std::string_view g[8];
  for (int i = 0; i < 8; ++i) g[i] = std::string_view(p[i].data(), p[i].size());
  // The pattern also lets other Unicode digits through. In the date they are refused; in hour,
  // minute and second they count as zero, as does an absent time.
  if (!all_ascii_digits(g[0]) || !all_ascii_digits(g[1]) || !all_ascii_digits(g[2])) {
    return std::nullopt;
  }
  int64_t year = ascii_value(g[0]), month = ascii_value(g[1]), day = ascii_value(g[2]);
  auto time_part = [](std::string_view s) { return all_ascii_digits(s) ? ascii_value(s) : 0; };
  int64_t hour = time_part(g[3]), minute = time_part(g[4]), second = time_part(g[5]);
  // Second 60 is let in for leap seconds; the sum below carries it into the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }

  int64_t millis = 0;
  if (!g[6].empty()) {
    // The first three characters (not bytes) of the fraction, padded with zeros.
    std::string first;
    size_t pos = 0;
    int chars = 0;
    bool ascii = true;
    // Further digits are cut off, not rounded: .5 gives 500 and .1239 gives 123.
    while (pos < g[6].size() && chars < 3) {
      size_t start = pos;
      char32_t c = next_code_point(g[6], pos);
      if (c < '0' || c > '9') ascii = false;
      first.append(g[6].substr(start, pos - start));
      ++chars;
    }
    if (ascii) {
      while (first.size() < 3) first += '0';
      millis = ascii_value(first);
    }
  }

  int64_t offset = 0;
  std::string_view zone = g[7];
  // Text without a zone is read as UTC, just like Z.
  if (!zone.empty() && zone != "Z" && zone != "z" && zone != "UTC" && zone != "GMT") {
    std::string digits;
    for (char c : zone.substr(1))
      if (c >= '0' && c <= '9') digits += c;
    if (digits.size() < 2) return std::nullopt;
    int64_t h = ascii_value(std::string_view(digits).substr(0, 2));
    int64_t m = digits.size() >= 4 ? ascii_value(std::string_view(digits).substr(2, 2)) : 0;
    offset = h * 60 + m;
    if (zone[0] == '-') offset = -offset;
  }

  int64_t days = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The offset is subtracted to reach UTC: 2024-01-02T03:04:05.6+02:00 is 01:04:05.6 UTC, which
  // gives 1704157445600.
  return (days * 86400 + hour * 3600 + minute * 60 + second - offset * 60) * 1000 + millis;
}

std::optional<int64_t> value_to_ms(const nlohmann::json* value) {
  if (!value) return std::nullopt;
  if (value->is_string()) return parse_date(value->get_ref<const std::string&>());
  if (value->is_number()) return seconds_or_millis(value->get<double>());
  return std::nullopt;
}

std::optional<int64_t> doc_date_to_millis(const nlohmann::json* value) {
  if (!value) return std::nullopt;
  if (value->is_string()) return parse_date(value->get_ref<const std::string&>());
  // Numbers here count seconds from 2001-01-01 UTC, 978307200 seconds after 1970, so the size test
  // of seconds_or_millis is not used.
  if (value->is_number()) return round_to_i64((value->get<double>() + 978307200.0) * 1000.0);
  return std::nullopt;
}

std::optional<int64_t> json_i64(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  const nlohmann::json& v = *it;
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // This test has to come before is_number_integer, which is also true for unsigned numbers;
  // values above the int64_t maximum are clamped instead of wrapping.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    return u > static_cast<uint64_t>(kI64Max) ? kI64Max : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) return f64_to_i64(v.get<double>());
  if (v.is_string()) {
    // Text is clamped like a JSON float: "1e999" gives the maximum and "nan" gives 0.
    if (auto x = general_float(trim_unicode(v.get_ref<const std::string&>())))
      return f64_to_i64(*x);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tessarine::import
