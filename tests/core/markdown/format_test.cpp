/*
 * Runs apply_format over a table of texts and selections and compares the text and the selection
 * it leaves, then gives it ill-formed text and extreme offsets and checks only that the results
 * stay in bounds. An edit is a range of the old text with its replacement; applied turns it into
 * the new text, and the edit's selection counts in that new text. All offsets here are UTF-8
 * bytes. The lengths that line_prefix_len finds for line markers are checked in a table of their
 * own.
 */
#include "tessarine/markdown/format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "tessarine/markdown/line_prefixes.hpp"
#include "tessarine/text/unicode.hpp"
#include "tessarine/text/utf16_positions.hpp"

using namespace tessarine;
using namespace tessarine::markdown;
using K = FormatKind;

namespace tessarine::markdown {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in this namespace and not
// in the unnamed one below. The brackets show that end is not part of the range.
void PrintTo(const ByteRange& r, std::ostream* os) {
  *os << "[" << r.start << ", " << r.end << ")";
}
}  // namespace tessarine::markdown

namespace {

// One row: apply_format gets text, a, b, kind and level, and must produce want and selection.
struct Case {
  const char* name;
  std::string text;
  size_t a, b;  // the selection before the command, ends in any order
  FormatKind kind;
  // Matters to the Heading rows, where 0 counts as 1 and 9 as 6; the rows of other kinds pass 0.
  uint8_t level;
  std::string want;  // the text afterwards
  // Counted in want, not in text: wrapping the "x" of "a x b" moves its selection from [2, 3) to
  // [4, 5), because two asterisks now stand before it.
  ByteRange selection;
};

// Every case of the command's documented behaviour, each from the text it starts with; cases
// that follow one another (a command and the same command again) start from the text and the
// selection the one before left.
const Case kCases[] = {
    // Inline marks.
    {"bold wraps the selection", "a x b", 2, 3, K::Bold, 0, "a **x** b", {4, 5}},
    {"bold again removes the marks around it", "a **x** b", 4, 5, K::Bold, 0, "a x b", {2, 3}},
    {"bold on the marked text unwraps it", "a **x** b", 2, 7, K::Bold, 0, "a x b", {2, 3}},
    {"bold at a caret puts the caret between marks", "ab", 1, 1, K::Bold, 0, "a****b", {3, 3}},
    {"bold again at that caret takes them out", "a****b", 3, 3, K::Bold, 0, "ab", {1, 1}},
    {"marks go inside surrounding white space", "a  x  b", 1, 6, K::Bold, 0, "a  **x**  b", {5, 6}},
    {"an all-blank selection is wrapped whole", "a  b", 1, 3, K::Bold, 0, "a**  **b", {3, 5}},
    {"italic unwraps a selected italic run", "*x*", 0, 3, K::Italic, 0, "x", {0, 1}},
    {"italic does not unwrap a selected bold run", "**x**", 0, 5, K::Italic, 0, "***x***", {1, 6}},
    {"italic inside bold is added, not taken from the bold",
     "**x**",
     2,
     3,
     K::Italic,
     0,
     "***x***",
     {3, 4}},
    {"italic inside bold is taken out again", "***x***", 3, 4, K::Italic, 0, "**x**", {2, 3}},
    {"strikethrough", "a", 0, 1, K::Strikethrough, 0, "~~a~~", {2, 3}},
    {"inline code unwraps", "`a`", 0, 3, K::Code, 0, "a", {0, 1}},
    {"ends given in reverse order", "a x b", 3, 2, K::Bold, 0, "a **x** b", {4, 5}},

    // Line prefixes.
    {"bullets at a caret", "foo", 3, 3, K::Bullets, 0, "- foo", {5, 5}},
    {"bullets again remove the prefix", "- foo", 5, 5, K::Bullets, 0, "foo", {3, 3}},
    {"an indented line keeps its indent behind the prefix",
     "  foo",
     2,
     2,
     K::Bullets,
     0,
     "-   foo",
     {4, 4}},
    {"an indented bullet loses its indent", "  - foo", 4, 4, K::Numbers, 0, "1. foo", {3, 3}},
    {"blank lines inside a block stay and are not counted",
     "a\n\nb",
     0,
     4,
     K::Numbers,
     0,
     "1. a\n\n2. b",
     {0, 10}},
    {"numbers out of order are renumbered",
     "1. a\n3. b",
     0,
     9,
     K::Numbers,
     0,
     "1. a\n2. b",
     {0, 9}},
    {"numbers in order are removed", "1. a\n2. b", 0, 9, K::Numbers, 0, "a\nb", {0, 3}},
    {"a level-2 heading becomes level 1", "## x", 1, 1, K::Heading, 1, "# x", {2, 2}},
    {"heading 2 again removes it", "## x", 4, 4, K::Heading, 2, "x", {1, 1}},
    {"heading level 0 counts as 1", "x", 0, 0, K::Heading, 0, "# x", {2, 2}},
    {"heading levels above 6 count as 6", "x", 1, 1, K::Heading, 9, "###### x", {8, 8}},
    {"a checklist item is not a bullet", "- [ ] t", 7, 7, K::Bullets, 0, "- t", {3, 3}},
    {"a bullet becomes a checklist item", "- foo", 5, 5, K::Checklist, 0, "- [ ] foo", {9, 9}},
    {"a selection ending at a line start leaves that line out",
     "a\nb\nc",
     0,
     2,
     K::Quote,
     0,
     "> a\nb\nc",
     {0, 3}},
    {"bullets in an empty text", "", 0, 0, K::Bullets, 0, "- ", {2, 2}},
    {"numbers in an empty text", "", 0, 0, K::Numbers, 0, "1. ", {3, 3}},
    {"a block of blank lines: bullets", "  \n  ", 0, 5, K::Bullets, 0, "  \n  ", {0, 5}},
    {"a block of blank lines: numbers", "  \n  ", 0, 5, K::Numbers, 0, "  \n  ", {0, 5}},
    {"a block of blank lines: checklist", "  \n  ", 0, 5, K::Checklist, 0, "  \n  ", {0, 5}},
    {"a block of blank lines: quote", "  \n  ", 0, 5, K::Quote, 0, "  \n  ", {0, 5}},
    {"a block of blank lines: heading", "  \n  ", 0, 5, K::Heading, 3, "  \n  ", {0, 5}},
    {"only the touched lines of a longer text",
     "x\nab\ny",
     3,
     3,
     K::Quote,
     0,
     "x\n> ab\ny",
     {5, 5}},

    // Links, code blocks and dividers.
    {"a selected address becomes the target",
     "see https://site now",
     4,
     16,
     K::Link,
     0,
     "see [](https://site) now",
     {5, 5}},
    {"other text becomes the link text", "word", 0, 4, K::Link, 0, "[word](https://)", {7, 15}},
    {"an address with a blank is link text",
     "https://a b",
     0,
     11,
     K::Link,
     0,
     "[https://a b](https://)",
     {14, 22}},
    {"a link at a caret", "", 0, 0, K::Link, 0, "[](https://)", {3, 11}},
    {"a code block at a caret inside a line",
     "ab",
     1,
     1,
     K::CodeBlock,
     0,
     "a\n```\n\n```\nb",
     {6, 6}},
    {"a code block around a whole line", "a\nb", 2, 3, K::CodeBlock, 0, "a\n```\nb\n```", {6, 7}},
    {"a divider after text", "abc", 3, 3, K::Divider, 0, "abc\n\n---\n\n", {10, 10}},
    {"a divider after one line feed", "abc\n", 4, 4, K::Divider, 0, "abc\n\n---\n\n", {10, 10}},
    {"a divider after two line feeds", "abc\n\n", 5, 5, K::Divider, 0, "abc\n\n---\n\n", {10, 10}},
    {"a divider in an empty text", "", 0, 0, K::Divider, 0, "---\n\n", {5, 5}},
    {"a divider goes after the selection, which stays",
     "abc",
     0,
     3,
     K::Divider,
     0,
     "abc\n\n---\n\n",
     {10, 10}},

    // Offsets inside characters ("é" is two bytes, "😀" four).
    {"an end inside a character moves to its start",
     "a\u00e9b",
     0,
     2,
     K::Bold,
     0,
     "**a**\u00e9b",
     {2, 3}},
    {"a caret inside a four-byte character",
     "\U0001F600",
     2,
     2,
     K::Bold,
     0,
     "****\U0001F600",
     {2, 2}},
    {"ends past the text are cut to its length", "ab", 1, 99, K::Bold, 0, "a**b**", {3, 4}},
    {"white space around a selection is Unicode's",
     "\u00a0x\u00a0",
     0,
     5,
     K::Bold,
     0,
     "\u00a0**x**\u00a0",
     {4, 5}},
};

}  // namespace

// The rows settle when a command removes and when it adds. Numbers are removed only if they
// already count up in order: "1. a\n3. b" is first renumbered and would need a second run to lose
// them. Italic does not take an asterisk from a bold pair, so "**x**" grows to "***x***". A line
// command works on whole lines, even from a caret, but leaves blank lines as they are.
TEST(ApplyFormat, DocumentedCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ends go in as the table has them, so ordering 3 and 2 or cutting 99 to the length of
    // "ab" is left to apply_format.
    const FormatEdit edit = apply_format(c.text, c.a, c.b, c.kind, c.level);
    // Compares the resulting text and not edit.range, so an edit that replaces more than it needs
    // to still passes if the text comes out right.
    EXPECT_EQ(applied(c.text, edit), c.want);
    EXPECT_EQ(edit.selection, c.selection);
  }
}

// The length covers the indent, the marker and the blank after it: "  3. x" gives 2 + 2 + 1 = 5.
// Without that blank, as in "#x" or "1.x", there is no prefix and the result is 0. Seven number
// signs and an indent made of a tab give 0 too. "- [y] x" is no checklist item but still a bullet,
// hence 2 and not 6.
TEST(ApplyFormat, LinePrefixLengths) {
  const struct {
    const char* line;
    size_t want;
  } cases[] = {
      {"- [ ] x", 6}, {"- [x] x", 6}, {"- [X] x", 6},   {"- x", 2},   {"* x", 2},
      {"+ x", 2},     {"> x", 2},     {"  - x", 4},     {"# x", 2},   {"###### x", 7},
      {"12. x", 4},   {"  3. x", 5},  {"####### x", 0}, {"#x", 0},    {"1.x", 0},
      {"  x", 0},     {"", 0},        {"-x", 0},        {"\t- x", 0}, {"- [y] x", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(line_prefix_len(c.line), c.want) << c.line;
}

// Whatever the text (ill-formed UTF-8 included) and the offsets, an edit stays inside the text,
// and its selection inside the new text on character boundaries.
TEST(ApplyFormat, ResultsStayInsideAnyText) {
  // The third and fifth texts are ill-formed: characters cut short, stray continuation bytes, an
  // overlong form and an encoded surrogate. The other three are valid and also go through the
  // boundary check below.
  const std::string texts[] = {
      "",
      "plain words\nand lines\n",
      "\xE2\x82 broken \x80\x80 seqs \xF0\x9F\x98",
      "mixed \u00e9\U0001F600 **b** *i* `c`\n- [ ] todo\n12. n\n",
      "\xC0\xAF\xED\xA0\x80\n\n\n",
  };
  // Offset 7 falls on the second byte of the "é" in the mixed text. The largest size_t would wrap
  // around to a small number if anything were added to it before it is cut to the text's length.
  const size_t offsets[] = {0, 1, 2, 5, 7, 13, std::numeric_limits<size_t>::max()};
  for (const std::string& text : texts) {
    // The bound is a plain number, so a longer FormatKind does not extend this loop by itself.
    for (int kind = 0; kind <= 12; ++kind) {
      for (size_t a : offsets) {
        // Two full loops over the same offsets give each pair in both orders, and carets where a
        // equals b.
        for (size_t b : offsets) {
          SCOPED_TRACE(testing::Message() << "kind " << kind << " [" << a << ", " << b << "]");
          const FormatEdit edit = apply_format(text, a, b, static_cast<FormatKind>(kind), 3);
          // These are assertions, not expectations, because applied uses the range next: the test
          // must stop before an edit with a bad range is carried out.
          ASSERT_LE(edit.range.start, edit.range.end);
          ASSERT_LE(edit.range.end, text.size());
          const std::string after = applied(text, edit);
          ASSERT_LE(edit.selection.start, edit.selection.end);
          ASSERT_LE(edit.selection.end, after.size());
          // char_start gives the start of the character an offset lies in, so an offset it leaves
          // unchanged is a boundary. Ill-formed input is held to the bounds alone. Before "::" the
          // name text means the namespace, although the loop variable has the same name.
          if (text::is_valid_utf8(text)) {
            EXPECT_EQ(text::char_start(after, edit.selection.start), edit.selection.start);
            EXPECT_EQ(text::char_start(after, edit.selection.end), edit.selection.end);
          }
        }
      }
    }
  }
}
