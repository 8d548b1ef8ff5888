#pragma once
// Note texts of the earlier version were HTML from its rich-text editor; the library keeps
// Markdown. This is a fixed sequence of linear-time pattern rewrites, not an HTML parser.

#include <string>
#include <string_view>

namespace tessarine::import {

// Texts longer than this are never rewritten (they are kept as read).
inline constexpr size_t kMaxHtmlNoteBytes = 16u << 20;

// True when the text holds one of the editor's tags (p, br, div, span, b, i, …, a, h1-h6).
bool looks_like_html(std::string_view text);

// The Markdown form of an HTML note text. A list item's text stays on its marker's line, a pre
// element keeps its line breaks as a fenced code block, and emphasis is written where it renders.
std::string html_to_markdown(std::string_view text);

// Replaces the common named and the numeric character references.
std::string decode_note_entities(std::string_view text);

}  // namespace tessarine::import
