#pragma once
// The steps of the HTML-to-Markdown rewrite that need to know where a list item, an emphasis
// tag or a code block was once the tags are gone: the rewrite leaves marks in the text at those
// places (Unicode noncharacters, which texts meant for people do not hold), and these steps read
// them back. A text that holds such a character already is rewritten without the marks.
//
// What the marks give: a list item's text stays on its marker's line when it sits in a paragraph
// of its own, and the blanks before it do not make it code; emphasis whose text begins or ends
// with white space, or holds none, gives markers that render; a pre element keeps its line breaks
// as a fenced code block.

#include <string>
#include <string_view>
#include <vector>

namespace tessarine::import::html_marks {

inline constexpr std::string_view kItem = "\xEF\xB7\x90";         // U+FDD0: a list item
inline constexpr std::string_view kBoldOpen = "\xEF\xB7\x91";     // U+FDD1
inline constexpr std::string_view kBoldClose = "\xEF\xB7\x92";    // U+FDD2
inline constexpr std::string_view kItalicOpen = "\xEF\xB7\x93";   // U+FDD3
inline constexpr std::string_view kItalicClose = "\xEF\xB7\x94";  // U+FDD4
inline constexpr std::string_view kCode = "\xEF\xB7\x95";         // U+FDD5, around a block's number

// True when `text` already holds one of the marks.
bool holds_marks(std::string_view text);

// The placeholder of code block number `index`: a paragraph of its own until the blocks go in.
std::string code_placeholder(size_t index);

// The pre element's text `code` (line breaks and blanks as written) without the line break that
// may follow the opening tag and without the blank lines at its end; empty when it shows nothing.
std::string_view code_lines(std::string_view code);

// Puts the code blocks in place of their placeholders, each between fences longer than any run
// of backticks it holds.
std::string insert_code_blocks(std::string_view text, const std::vector<std::string>& blocks);

// Writes the emphasis marks as "**" and "_": white space at the inner edge of an emphasis moves
// outside it, and an emphasis around nothing but white space is dropped.
std::string settle_emphasis(std::string_view text);

// The lines of `text`, each trimmed, with list items written "- " and their text: when an item's
// text begins on a later line (a paragraph inside the item) it joins the marker's line. Code block
// placeholders get an empty line on each side.
std::string settle_lines(std::string_view text);

}  // namespace tessarine::import::html_marks
