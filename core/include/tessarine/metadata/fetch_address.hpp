#pragma once
// Web addresses: which ones may be fetched, and joining a page's relative address to the
// address the page came from.

#include <optional>
#include <string>
#include <string_view>

namespace tessarine::metadata {

// True when `address` parses as an absolute http or https address with a host.
bool is_web_address(std::string_view address);

// `reference` joined to the absolute address `base` by the URL Standard, written as text; none
// when either does not parse.
std::optional<std::string> resolve_address(std::string_view base, std::string_view reference);

}  // namespace tessarine::metadata
