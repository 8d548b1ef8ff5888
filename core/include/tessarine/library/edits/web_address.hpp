#pragma once
// Deciding whether text is a web address, and its normal form: an absolute http or https
// address whose host has a dot or is "localhost", written out as the URL Standard does.

#include <optional>
#include <string>
#include <string_view>

namespace tessarine::edits {

// "example.com" -> "https://example.com/"; none for anything that is not a web address.
std::optional<std::string> normalize_url(std::string_view text);
// Begins with "http://" or "https://" (exactly so) and normalises.
bool looks_like_url(std::string_view text);

}  // namespace tessarine::edits
