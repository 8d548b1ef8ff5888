/*
 * Turns a formatting command on a selection into an edit, and can splice such an edit into a text.
 * apply_format puts the selection in order and passes it to the helper for inline marks, line
 * prefixes or insertions. The text itself is not changed until a caller applies the edit.
 */
#include "tessarine/markdown/format.hpp"

#include <algorithm>

#include "tessarine/markdown/inline_marks.hpp"
#include "tessarine/markdown/inserts.hpp"
#include "tessarine/markdown/line_prefixes.hpp"
#include "tessarine/text/utf16_positions.hpp"

namespace tessarine::markdown {

FormatEdit apply_format(std::string_view text, size_t a, size_t b, FormatKind kind, uint8_t level) {
  // The ends may come in either order and may fall inside a UTF-8 sequence. Moving them to
  // character starts keeps marks from splitting a character.
  a = text::char_start(text, a);
  b = text::char_start(text, b);
  const size_t start = std::min(a, b);
  const size_t end = std::max(a, b);
  switch (kind) {
    case FormatKind::Bold:
      return toggle_inline_mark(text, start, end, "**");
    case FormatKind::Italic:
      return toggle_inline_mark(text, start, end, "*");
    case FormatKind::Strikethrough:
      return toggle_inline_mark(text, start, end, "~~");
    case FormatKind::Code:
      return toggle_inline_mark(text, start, end, "`");
    case FormatKind::Heading:
    case FormatKind::Bullets:
    case FormatKind::Numbers:
    case FormatKind::Checklist:
    case FormatKind::Quote:
      return format_lines(text, start, end, kind, level);
    case FormatKind::Link:
      return insert_link(text, start, end);
    case FormatKind::CodeBlock:
      return insert_code_block(text, start, end);
    case FormatKind::Divider:
      // The divider goes in after the selection, so only the end matters.
      return insert_divider(text, end);
  }
  // A kind read from outside that names no command: keep the text and the selection.
  return FormatEdit{"", {start, start}, {start, end}};
}

std::string applied(std::string_view text, const FormatEdit& edit) {
  const size_t start = std::min(edit.range.start, text.size());
  // Clamping the end to at least the start keeps the sizes below from wrapping round. Replacing 1
  // to 2 of "abc" with "XY" gives "aXYc", 3 - 1 + 2 = 4 bytes.
  const size_t end = std::clamp(edit.range.end, start, text.size());
  std::string out;
  out.reserve(text.size() - (end - start) + edit.replacement.size());
  out.append(text.substr(0, start));
  out.append(edit.replacement);
  out.append(text.substr(end));
  return out;
}

}  // namespace tessarine::markdown
