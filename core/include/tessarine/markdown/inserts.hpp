#pragma once
// The formatting commands that insert a construct around or after the selection: a link, a
// fenced code block and a divider.

#include <cstddef>
#include <string_view>

#include "tessarine/markdown/format.hpp"

namespace tessarine::markdown {

// A selected web address becomes the link's target with the caret in the empty link text; any
// other selection becomes the link text with the placeholder target "https://" selected.
FormatEdit insert_link(std::string_view text, size_t start, size_t end);

// The selection between fences of three backticks, each fence on a line of its own.
FormatEdit insert_code_block(std::string_view text, size_t start, size_t end);

// "---" as a paragraph of its own at `end`, the caret after it.
FormatEdit insert_divider(std::string_view text, size_t end);

}  // namespace tessarine::markdown
