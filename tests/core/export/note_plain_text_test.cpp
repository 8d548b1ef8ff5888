/*
 * Checks how a note's marks are stripped to plain text, with one table of inputs and results.
 */
#include "tessarine/export/note_plain_text.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

TEST(NotePlainText, MarksRemovedLineByLine) {
  // One leading mark goes per line, so ">> nested" keeps a ">". Pairs of stars go before pairs of
  // underscores: "_**_" becomes "__", then nothing. Single marks inside a line stay, and bytes
  // that are not valid UTF-8 pass through.
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"## Plan\n- milk\n**bold** `x`", "Plan\nmilk\nbold x"},
      {"#Plan", "Plan"},
      {"### \t Deep", "Deep"},
      {"> quote\n>> nested", "quote\n> nested"},
      {"* star item\n*\n-\n-no blank", "star item\n\n\n-no blank"},
      {"-  two blanks", "two blanks"},
      {"__under__ and _single_", "under and _single_"},
      {"_**_", ""},
      {"***x***", "*x*"},
      {"  padded line  \r\n\r\nafter empty\r\n", "padded line\n\nafter empty"},
      {"\n\n   \n", ""},
      {"# Üb\u00e9r\u00a0\n\u3000- full-width blank before", "Üb\u00e9r\nfull-width blank before"},
      {"1 * 2 - 3", "1 * 2 - 3"},
      {"\u2003 a b \u2029", "a b"},
      {"\xff x \xc3", "\xff x \xc3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(exporting::note_plain_text(c.text), c.plain) << c.text;
}
