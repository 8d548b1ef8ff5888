#pragma once
// Parsing of JSON that comes from outside: the whole text must be one value (only white space
// may follow), nesting is limited, so a crafted document cannot exhaust the stack, and the
// number of values may be, so that a short text of tiny values cannot build a tree many times
// its size.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

inline constexpr int kMaxJsonDepth = 128;

// `max_values` counts every value, object and array (keys are not values).
Result<nlohmann::json> parse_json(std::string_view text, int max_depth = kMaxJsonDepth,
                                  size_t max_values = SIZE_MAX);

}  // namespace tessarine::import
