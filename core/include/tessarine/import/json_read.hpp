#pragma once
// Parsing of JSON that comes from outside: the whole text must be one value (only white space
// may follow) and nesting is limited, so a crafted document cannot exhaust the stack.

#include <nlohmann/json.hpp>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

inline constexpr int kMaxJsonDepth = 128;

Result<nlohmann::json> parse_json(std::string_view text, int max_depth = kMaxJsonDepth);

}  // namespace tessarine::import
