/*
 * Turns a nanosecond count into an exact decimal in the largest unit that leaves a whole part of
 * at least one; negative durations count as zero.
 */
#include "text/duration_text.hpp"

#include <cstdint>

namespace tessarine::app {

namespace {
// Whole units, then the remainder as a fraction without trailing zeros.
std::string with_fraction(uint64_t value, uint64_t unit, int digits, const char* suffix) {
  std::string out = std::to_string(value / unit);
  uint64_t rest = value % unit;
  if (rest != 0) {
    std::string frac = std::to_string(rest);
    // Puts back the leading zeros that to_string drops: 1'050'000 ns leaves 50'000, padded to
    // "050000" and trimmed to give "1.05ms".
    frac.insert(0, static_cast<size_t>(digits) - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  return out + suffix;
}
}  // namespace

std::string duration_text(std::chrono::nanoseconds duration) {
  uint64_t ns = duration.count() < 0 ? 0 : static_cast<uint64_t>(duration.count());
  if (ns >= 1'000'000'000) return with_fraction(ns, 1'000'000'000, 9, "s");
  if (ns >= 1'000'000) return with_fraction(ns, 1'000'000, 6, "ms");
  if (ns >= 1'000) return with_fraction(ns, 1'000, 3, "µs");
  return std::to_string(ns) + "ns";
}

}  // namespace tessarine::app
