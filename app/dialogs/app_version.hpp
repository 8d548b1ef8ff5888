/*
 * Holds the version string that the About dialog shows to users.
 */
#pragma once

#include <string_view>

namespace tessarine::app {

inline constexpr std::string_view kAppVersion = "2.0.0";

}  // namespace tessarine::app
