#include "tessarine/markdown/editor_edit.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tessarine/text/utf16_positions.hpp"

using namespace tessarine;
using namespace tessarine::markdown;
using K = FormatKind;

namespace {

// What the editor holds after applying the edit to its UTF-16 text.
std::u16string edited(std::u16string text, const EditorEdit& edit) {
  return text.replace(edit.start, edit.end - edit.start, edit.replacement);
}

}  // namespace

// Text outside ASCII before, inside and after the range: the editor's text after the edit is
// the command's text, and the selection names the same characters.
TEST(EditorEdit, MatchesTheCommandInUtf16) {
  const struct {
    const char* name;
    std::string text;
    size_t anchor, position;  // UTF-16
    FormatKind kind;
    std::u16string want;
    size_t selection_start, selection_end;
  } cases[] = {
      {"bold on an emoji after an emoji", "\U0001F600 \U0001F601!", 5, 3, K::Bold,
       u"\U0001F600 **\U0001F601**!", 5, 7},
      {"bold removed around an accented word", "\u00e9 **\u00e9t\u00e9** x", 4, 7, K::Bold,
       u"\u00e9 \u00e9t\u00e9 x", 2, 5},
      {"a caret between a letter and its accent", "e\u0301", 1, 1, K::Italic, u"e**\u0301", 2, 2},
      {"a caret between the halves of a pair moves to its start", "\U0001F600", 1, 1, K::Code,
       u"``\U0001F600", 1, 1},
      {"bullets keep the caret in the line's text", "\U0001F600\n\u00e9x", 5, 5, K::Bullets,
       u"\U0001F600\n- \u00e9x", 7, 7},
      {"a link around a word after a pair", "\U0001F600 w\u00f6rd", 3, 7, K::Link,
       u"\U0001F600 [w\u00f6rd](https://)", 10, 18},
      {"a divider after a pair", "\U0001F600", 2, 2, K::Divider, u"\U0001F600\n\n---\n\n", 9, 9},
      {"positions past the end", "ab", 1, 50, K::Bold, u"a**b**", 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorEdit edit = format_in_editor(c.text, c.anchor, c.position, c.kind);
    EXPECT_EQ(edited(text::to_utf16(c.text), edit), c.want);
    EXPECT_EQ(edit.selection_start, c.selection_start);
    EXPECT_EQ(edit.selection_end, c.selection_end);
  }
}
