/*
 * Runs the functions that put values into user-visible texts through tables of small cases.
 * fill_placeholders takes its pairs one after another over the whole text, so the order of the
 * pairs matters once a value itself holds a "{key}". The remaining tests cover plain replacement
 * and the label with its shortcut in parentheses.
 */
#include "i18n/placeholders.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace tessarine::app;

namespace tessarine {
namespace {

// With code = "{title}" listed before title = "x", "Copied {code}" first becomes "Copied {title}"
// and then "Copied x". With the title pair listed first, its turn is over when the braces appear,
// so they stay in the result.
TEST(FillPlaceholders, ReplacesEveryOccurrenceInPairOrder) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<Placeholder> pairs;
    const char* expected;
  };
  const Case cases[] = {
      {"two keys", "{n} match for “{q}”", {{"n", "1"}, {"q", "tree"}}, "1 match for “tree”"},
      {"pairs in any order",
       "{kind} in {board}",
       {{"board", "Moods"}, {"kind", "Image"}},
       "Image in Moods"},
      {"missing pair stays visible",
       "Imported {boards} with {items}",
       {{"boards", "2 boards"}},
       "Imported 2 boards with {items}"},
      {"every occurrence", "{n}/{n}", {{"n", "7"}}, "7/7"},
      {"a value holding a later key is filled too",
       "Copied {code}",
       {{"code", "{title}"}, {"title", "x"}},
       "Copied x"},
      {"a value holding an earlier key stays",
       "Export failed: {error}",
       {{"title", "x"}, {"error", "bad {title}"}},
       "Export failed: bad {title}"},
      {"a value holding its own key is not re-read",
       "{error}",
       {{"error", "{error}{error}"}},
       "{error}{error}"},
      {"no pairs", "Version {v}", {}, "Version {v}"},
      {"empty value", "[{v}]", {{"v", ""}}, "[]"},
      {"unbalanced braces are text", "{n {n}} }{", {{"n", "3"}}, "{n 3} }{"},
      {"keys are case-sensitive", "{N} {n}", {{"n", "1"}}, "{N} 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fill_placeholders(c.text, c.pairs), c.expected) << c.what;
  }
  // A braced list written straight into the call must work as well as a vector.
  EXPECT_EQ(fill_placeholders("{i} of {n}", {{"i", "2"}, {"n", "9"}}), "2 of 9");
}

TEST(ReplaceAll, EdgeCases) {
  // Text just put in is not searched again: three letters each become two, which makes six.
  EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
  // An empty search text would match at every position, so it has to leave the text alone.
  EXPECT_EQ(replace_all("abc", "", "x"), "abc");
  EXPECT_EQ(replace_all("", "a", "x"), "");
  EXPECT_EQ(replace_all("xyz", "xyz", ""), "");
}

TEST(WithShortcut, LabelThenShortcutInParentheses) {
  EXPECT_EQ(with_shortcut("Tidy Up", "Ctrl+Shift+L"), "Tidy Up (Ctrl+Shift+L)");
  // The parentheses appear even around an empty shortcut, so a caller wanting the bare label must
  // not call this.
  EXPECT_EQ(with_shortcut("Zoom", ""), "Zoom ()");
}

}  // namespace
}  // namespace tessarine
