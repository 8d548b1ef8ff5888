#pragma once
// Bold, italic, strikethrough and inline code: one command both adds a mark around the selection
// and takes it away again, whether the marks are selected with the text or lie around it.

#include <cstddef>
#include <string_view>

#include "tessarine/markdown/format.hpp"

namespace tessarine::markdown {

// Removes `mark` from both ends of the selection, or from around it, or else wraps the
// selection's text without its surrounding white space in it. Italic ("*") inside bold is told
// apart from bold itself. `start` <= `end`, both on character boundaries.
FormatEdit toggle_inline_mark(std::string_view text, size_t start, size_t end,
                              std::string_view mark);

}  // namespace tessarine::markdown
