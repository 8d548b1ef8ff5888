/*
 * Compares the temperature of each thermal_zone directory below the root with the zone's trip
 * points and keeps the worst state found. Unreadable files become empty optionals instead of
 * errors, so a zone without a temperature counts as nominal. Taking the maximum relies on
 * ThermalState's numbers rising with severity.
 */
#include "platform/thermal_state.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>

namespace tessarine::platform {

namespace {

std::optional<std::string> read_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

std::optional<long> read_number(const std::filesystem::path& file) {
  auto line = read_line(file);
  if (!line) return std::nullopt;
  long value = 0;
  // Parsing stops at the first character that is no digit, so "45000 x" gives 45000; an empty line
  // or a leading space gives none.
  auto [end, ec] = std::from_chars(line->data(), line->data() + line->size(), value);
  if (ec != std::errc() || end == line->data()) return std::nullopt;
  return value;
}

ThermalState state_of_trip(const std::string& type) {
  if (type == "critical" || type == "hot") return ThermalState::Critical;
  if (type == "passive") return ThermalState::Serious;
  if (type == "active") return ThermalState::Fair;
  return ThermalState::Nominal;
}

ThermalState zone_state(const std::filesystem::path& zone) {
  auto temp = read_number(zone / "temp");
  if (!temp) return ThermalState::Nominal;
  // At 90000, a passive trip at 85000 is reached and a critical one at 100000 is not, so the zone
  // is Serious.
  ThermalState worst = ThermalState::Nominal;
  // Zones number their trip points from 0 without gaps.
  for (int i = 0;; ++i) {
    const std::string stem = "trip_point_" + std::to_string(i);
    auto type = read_line(zone / (stem + "_type"));
    auto at = read_number(zone / (stem + "_temp"));
    if (!type || !at) break;
    // A trip at zero or below is a disabled one.
    if (*at > 0 && *temp >= *at) worst = std::max(worst, state_of_trip(*type));
  }
  return worst;
}

}  // namespace

ThermalState read_thermal_state(const std::filesystem::path& root) {
  ThermalState worst = ThermalState::Nominal;
  // With an error code, a root that cannot be opened gives an empty loop and Nominal.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    if (entry.path().filename().string().rfind("thermal_zone", 0) != 0) continue;
    worst = std::max(worst, zone_state(entry.path()));
  }
  return worst;
}

}  // namespace tessarine::platform
