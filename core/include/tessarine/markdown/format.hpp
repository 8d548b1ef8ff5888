#pragma once
// The note editor's formatting commands: each is one call of `apply_format`, a pure function of
// the editor's text, its selection and the command, whose result fixes exactly what the editor
// replaces and what it selects afterwards. Notes are written in a small Markdown dialect: inline
// "**", "*", "~~" and backtick marks; line prefixes for headings, bullets, checklists, quotes and
// numbered items; links; fenced code blocks; the divider "---".
//
// All offsets are byte offsets into UTF-8 text, and every offset of a result lies on a character
// boundary.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarine::markdown {

enum class FormatKind : uint8_t {
  Bold = 0,
  Italic = 1,
  Strikethrough = 2,
  Code = 3,
  Heading = 4,  // with a level: 0 counts as 1, above 6 as 6
  Bullets = 5,
  Numbers = 6,
  Checklist = 7,
  Quote = 8,
  Link = 9,
  CodeBlock = 10,
  Divider = 11,
};

// From `start` to `end`, end exclusive; start = end is empty (a pure insertion, or a caret).
struct ByteRange {
  size_t start = 0;
  size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

struct FormatEdit {
  std::string replacement;
  ByteRange range;      // in the text before the edit
  ByteRange selection;  // in the text after the edit
  friend bool operator==(const FormatEdit&, const FormatEdit&) = default;
};

// `a` and `b` are the selection's ends in any order; each is cut to the text's length and moved
// back to the start of a character it falls inside before anything else. A kind outside the
// table changes nothing.
FormatEdit apply_format(std::string_view text, size_t a, size_t b, FormatKind kind,
                        uint8_t level = 0);

// The text with the edit applied: before `range`, the replacement, after `range`.
std::string applied(std::string_view text, const FormatEdit& edit);

}  // namespace tessarine::markdown
