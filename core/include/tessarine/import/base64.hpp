#pragma once
// Strict base64 (standard alphabet): trailing bits must be zero, padding as the mode says.

#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::import {

enum class Base64Padding {
  Canonical,  // the length is a multiple of four, with exactly the "=" needed
  None,       // no "=" at all
};

Result<std::string> base64_decode(std::string_view text, Base64Padding padding);

}  // namespace tessarine::import
