/*
 * Checks how a count chooses its wording. plural_form maps a language and a count to form 0, 1 or
 * 2, and plural uses that number as an offset from a text's first entry in the language's table,
 * then writes the count in place of {n}. The tests take the rule alone first, then the finished
 * texts, and last compare the two against the tables directly.
 */
#include "i18n/plural.hpp"

#include <gtest/gtest.h>

#include "i18n/text_table.hpp"

using namespace tessarine::app;

namespace tessarine {
namespace {

// Form 0 is the singular, 1 the "few" form and 2 the general plural. Ukrainian looks at the last
// two digits first: 11 to 14 give form 2, so 112 does too. Otherwise the last digit decides: 1
// gives form 0 (21, 101), 2 to 4 give form 1 (22, 122), and the rest form 2.
TEST(PluralForm, EachLanguagesRule) {
  struct Case {
    Language language;
    std::uint64_t n;
    int form;
  };
  const Case cases[] = {
      {Language::English, 0, 2},
      {Language::English, 1, 0},
      {Language::English, 2, 2},
      {Language::English, 21, 2},
      {Language::German, 1, 0},
      {Language::German, 0, 2},
      {Language::Spanish, 1, 0},
      {Language::Spanish, 101, 2},
      {Language::Italian, 1, 0},
      {Language::Italian, 11, 2},
      {Language::French, 0, 0},
      {Language::French, 1, 0},
      {Language::French, 2, 2},
      {Language::French, 1000, 2},
      {Language::PortugueseBrazil, 0, 0},
      {Language::PortugueseBrazil, 1, 0},
      {Language::PortugueseBrazil, 2, 2},
      {Language::Ukrainian, 0, 2},
      {Language::Ukrainian, 1, 0},
      {Language::Ukrainian, 2, 1},
      {Language::Ukrainian, 4, 1},
      {Language::Ukrainian, 5, 2},
      {Language::Ukrainian, 11, 2},
      {Language::Ukrainian, 12, 2},
      {Language::Ukrainian, 14, 2},
      {Language::Ukrainian, 20, 2},
      {Language::Ukrainian, 21, 0},
      {Language::Ukrainian, 22, 1},
      {Language::Ukrainian, 25, 2},
      {Language::Ukrainian, 101, 0},
      {Language::Ukrainian, 111, 2},
      {Language::Ukrainian, 112, 2},
      {Language::Ukrainian, 113, 2},
      {Language::Ukrainian, 122, 1},
      {Language::Japanese, 0, 2},
      {Language::Japanese, 1, 2},
      {Language::Japanese, 2, 2},
      {Language::ChineseSimplified, 1, 2},
      {Language::ChineseSimplified, 5, 2},
      // The largest count still follows the rule: ...615 ends in 15.
      {Language::Ukrainian, UINT64_MAX, 2},
      {static_cast<Language>(77), 1, 0},  // a stray value is English
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plural_form(c.language, c.n), c.form)
        << "language " << static_cast<int>(c.language) << ", n " << c.n;
  }
}

// The count is written as bare digits without grouping, up to the largest 64-bit value. French and
// Brazilian Portuguese use the singular for zero, where English and German use the plural.
TEST(Plural, FillsTheCountIntoTheChosenForm) {
  struct Case {
    Language language;
    std::uint64_t n;
    const char* expected;
  };
  const Case cases[] = {
      {Language::English, 1, "1 item"},
      {Language::English, 0, "0 items"},
      {Language::English, 2, "2 items"},
      {Language::English, 1234567, "1234567 items"},
      {Language::English, UINT64_MAX, "18446744073709551615 items"},
      {Language::French, 0, "0 élément"},
      {Language::French, 1, "1 élément"},
      {Language::French, 2, "2 éléments"},
      {Language::PortugueseBrazil, 0, "0 item"},
      {Language::PortugueseBrazil, 2, "2 itens"},
      {Language::German, 0, "0 Objekte"},
      {Language::Ukrainian, 1, "1 елемент"},
      {Language::Ukrainian, 2, "2 елементи"},
      {Language::Ukrainian, 5, "5 елементів"},
      {Language::Ukrainian, 11, "11 елементів"},
      {Language::Ukrainian, 21, "21 елемент"},
      {Language::Ukrainian, 22, "22 елементи"},
      {Language::Ukrainian, 112, "112 елементів"},
      {Language::Japanese, 0, "0項目"},
      {Language::Japanese, 1, "1項目"},
      {Language::Japanese, 7, "7項目"},
      {Language::ChineseSimplified, 1, "1 个项目"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plural(c.language, T::NItems, c.n), c.expected) << c.n;
  }
}

// Only {n} is filled here; {q} and {key} come back untouched, so the caller has to fill them in a
// second step.
TEST(Plural, LeavesOtherPlaceholdersForTheCaller) {
  EXPECT_EQ(plural(Language::English, T::NMatches, 3), "3 matches for “{q}”");
  EXPECT_EQ(plural(Language::English, T::MovedNItemsToTrash, 1),
            "Moved 1 item to Trash. {key} to undo");
}

TEST(Plural, PicksFromTheLanguagesOwnTable) {
  for (const LanguageInfo& info : all_languages()) {
    const Language language = info.language;
    const TextTable& table = text_table(language);
    // For Ukrainian these counts give forms 2, 0, 1, 2, 0, 1, so each of the three entries is
    // read.
    for (std::uint64_t n : {0u, 1u, 2u, 5u, 21u, 22u}) {
      const std::size_t index = index_of(T::NDaysAgo) + plural_form(language, n);
      std::string expected(table[index]);
      // The 3 is the length of "{n}". An entry without it makes find return npos, and replace then
      // throws, which fails the test.
      expected.replace(expected.find("{n}"), 3, std::to_string(n));
      EXPECT_EQ(plural(language, T::NDaysAgo, n), expected);
    }
  }
}

}  // namespace
}  // namespace tessarine
