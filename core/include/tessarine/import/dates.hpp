#pragma once
// Times and whole numbers of imported records, in whatever shape the source stored them.
// Pure functions: they never fail and answer none for a value they cannot read.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tessarine::import {

// Milliseconds since 1970 from a date text ("2024-03-05T14:30:00.5+02:00") or a plain number
// of seconds (milliseconds from 1e11 on).
std::optional<int64_t> parse_date(std::string_view text);

// A time of an earlier-version row: a date text, or a number of seconds (milliseconds from
// 1e11 on) since 1970.
std::optional<int64_t> value_to_ms(const nlohmann::json* value);

// A time of a board document: a date text, or a number of seconds since 2001-01-01 UTC.
std::optional<int64_t> doc_date_to_millis(const nlohmann::json* value);

// A whole number stored as a number, a numeric text or a boolean; none when `key` is absent
// or unreadable (or `object` is not an object).
std::optional<int64_t> json_i64(const nlohmann::json& object, std::string_view key);

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);

// A float cut toward zero (or rounded, halves away from zero), saturated to the 64-bit range;
// NaN gives 0.
int64_t f64_to_i64(double v);
int64_t round_to_i64(double v);

}  // namespace tessarine::import
