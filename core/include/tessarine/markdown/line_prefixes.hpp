#pragma once
// Headings, bullets, numbered items, checklists and quotes: commands on the whole lines a
// selection touches. Each line's existing prefix is recognised so that a command replaces it
// (a bullet becomes a numbered item) or, when every line already carries the command's own
// prefix, takes it away.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tessarine/markdown/format.hpp"

namespace tessarine::markdown {

// The length of the line's indent (leading blanks) and its recognised prefix ("- [ ] ",
// "- [x] ", "- [X] ", "- ", "* ", "+ ", "> ", one to six "#" and a blank, digits and ". "); 0 when
// it has none, also for an indented line without a prefix.
size_t line_prefix_len(std::string_view line);

// `kind` is one of Heading, Bullets, Numbers, Checklist and Quote; `start` <= `end`, both on
// character boundaries.
FormatEdit format_lines(std::string_view text, size_t start, size_t end, FormatKind kind,
                        uint8_t level);

}  // namespace tessarine::markdown
