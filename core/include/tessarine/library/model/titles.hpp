#pragma once
// The titles an item is shown under, and the small text helpers they use.

#include <optional>
#include <string>
#include <string_view>

#include "tessarine/library/model/model.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine {

// The trimmed title; else the first non-blank line of the text without its Markdown lead-in,
// cut to 80 characters; else the host of the link (or the link itself); else none.
std::optional<std::string> derived_title(const Item& item);
// derived_title, or the fallback of the item's kind ("Image", "Untitled note", ...).
std::string display_title(const Item& item);
// The host of an absolute address, without a leading "www."; none when there is no host.
std::optional<std::string> url_host(std::string_view text);
// The title of a tag of a board; none when the board or the tag is missing.
std::optional<std::string> tag_title(const Library& lib, const Id& board, const Id& tag);

using text::truncate_chars;

}  // namespace tessarine
