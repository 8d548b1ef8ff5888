/*
 * Feeds edit_pieces a text before and after a change and checks the pieces it returns, first
 * against lists written out by hand, then against the output of the formatting commands. In every
 * test the pieces are also played back over the old text and must give the new one. Offsets are
 * UTF-16 units of the old text, so the playback depends on the order in which pieces are applied.
 * The last argument of edit_pieces limits how many pieces may come back.
 */
#include "tessarine/markdown/edit_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tessarine/markdown/editor_edit.hpp"
#include "tessarine/text/utf16_positions.hpp"

using namespace tessarine;
using namespace tessarine::markdown;

namespace {

// The pieces applied as the editor applies them: from the last to the first.
std::u16string applied(std::u16string text, const std::vector<EditPiece>& pieces) {
  // Offsets count in the text before any piece was applied, and working from the back keeps them
  // true. For "abc" with marks at 0 and 3, the insertion at 3 gives "abc**" and the one at 0 then
  // gives "**abc**"; front first would give "**a**bc".
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    text.replace(it->start, it->end - it->start, it->replacement);
  return text;
}

// Looks at the text a piece removes and at the text it puts in, since a line feed in either would
// move a line end. The offsets must belong to before: substr throws if p.start lies past its end.
bool in_one_line(std::u16string_view before, const EditPiece& p) {
  return before.substr(p.start, p.end - p.start).find(u'\n') == std::u16string_view::npos &&
         p.replacement.find(u'\n') == std::u16string_view::npos;
}

}  // namespace

// What each piece is, and that it stays inside its line where the line ends stay put.
TEST(EditPieces, SplitsAReplacementIntoPiecesWithinLines) {
  const struct {
    const char* name;
    std::u16string before, after;
    std::vector<EditPiece> want;
  } cases[] = {
      {"unchanged", u"abc", u"abc", {}},
      {"marks put around a word", u"abc", u"**abc**", {{0, 0, u"**"}, {3, 3, u"**"}}},
      {"marks taken away", u"**abc**", u"abc", {{0, 2, u""}, {5, 7, u""}}},
      {"prefixes put before lines",
       u"a\nb\nc",
       u"- a\n- b\n- c",
       {{0, 0, u"- "}, {2, 2, u"- "}, {4, 4, u"- "}}},
      {"a heading's level changed", u"# a\nb", u"## a\nb", {{1, 1, u"#"}}},
      {"numbers replacing bullets", u"- a\n- b", u"1. a\n2. b", {{0, 1, u"1."}, {4, 5, u"2."}}},
      {"lines added: one trimmed piece", u"ab", u"a\n```\nb", {{1, 1, u"\n```\n"}}},
      {"a pair not split: its high halves equal",
       u"x\U0001F600",
       u"x\U0001F601",
       {{1, 3, u"\U0001F601"}}},
      {"a pair not split: its low halves equal",
       u"\U0001F600",
       u"\U0001F700",
       {{0, 2, u"\U0001F700"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<EditPiece> pieces = edit_pieces(c.before, c.after, 64);
    EXPECT_EQ(pieces, c.want);
    // Guards the table as well: a wanted list that does not rebuild after fails here even if
    // edit_pieces returns exactly that list.
    EXPECT_EQ(applied(c.before, pieces), c.after);
  }
}

TEST(EditPieces, TooManyPiecesBecomeOne) {
  const std::u16string before = u"a\nb\nc\nd";
  const std::u16string after = u"- a\n- b\n- c\nd";
  // Three lines gain a prefix, so separate insertions at 0, 2 and 4 would be one more than the
  // limit of 2.
  const std::vector<EditPiece> pieces = edit_pieces(before, after, 2);
  ASSERT_EQ(pieces.size(), 1u);
  // The one piece still leaves out the common tail "c\nd": it replaces only "a\nb\n", units 0 to
  // 4, and so crosses line ends.
  EXPECT_EQ(pieces[0], (EditPiece{0, 4, u"- a\n- b\n- "}));
  EXPECT_EQ(applied(before, pieces), after);
}

// Every formatting command, on and off, over words, lines and text outside ASCII: the pieces
// give the command's text, and where the command keeps the line ends no piece leaves its line.
TEST(EditPieces, GiveEveryCommandsText) {
  const std::string text =
      "Some **bold** and \U0001F600 *it* w\u00f6rds\n- a bullet\n1. one\n2. two\n# Head\nplain";
  const std::u16string wide = text::to_utf16(text);
  // UTF-16 offsets: {18, 20} is exactly the emoji, {40, 55} runs from the bullet's line into the
  // second numbered one, and the last is a caret at the end.
  const std::pair<size_t, size_t> selections[] = {
      {0, 4}, {5, 13}, {7, 11}, {18, 20}, {0, wide.size()}, {40, 55}, {wide.size(), wide.size()}};
  // Kinds numbered after Divider would not be reached by this loop.
  for (int k = 0; k <= static_cast<int>(FormatKind::Divider); ++k) {
    for (const auto& [a, b] : selections) {
      for (int times = 1; times <= 2; ++times) {
        SCOPED_TRACE(testing::Message() << "kind " << k << " from " << a << " to " << b
                                        << " applied " << times << " times");
        // The second time, the command is given the first one's text and selection.
        std::string now = text;
        size_t from = a;
        size_t to = b;
        if (times == 2) {
          const auto kind = static_cast<FormatKind>(k);
          const EditorEdit first = format_in_editor(now, from, to, kind);
          // apply_format counts in bytes while from and to are UTF-16, hence the conversions. They
          // use the old text, so from and to may change only after this statement.
          now = markdown::applied(now, apply_format(now, text::utf8_offset(now, from),
                                                    text::utf8_offset(now, to), kind));
          from = first.selection_start;
          to = first.selection_end;
        }
        const EditorEdit edit = format_in_editor(now, from, to, static_cast<FormatKind>(k));
        const std::u16string now16 = text::to_utf16(now);
        // Pieces count from edit.start, not from the start of the text, so only the replaced part
        // is handed over.
        const std::u16string_view before =
            std::u16string_view(now16).substr(edit.start, edit.end - edit.start);
        const std::vector<EditPiece> pieces = edit_pieces(before, edit.replacement, 64);
        EXPECT_EQ(applied(std::u16string(before), pieces), edit.replacement);
        // Commands that add lines, such as a divider or a code block, are exempt from the check
        // within lines.
        const bool same_lines = std::count(before.begin(), before.end(), u'\n') ==
                                std::count(edit.replacement.begin(), edit.replacement.end(), u'\n');
        if (same_lines) {
          for (const EditPiece& p : pieces) EXPECT_TRUE(in_one_line(before, p));
        }
      }
    }
  }
}
