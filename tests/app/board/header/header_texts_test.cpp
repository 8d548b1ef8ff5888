// The header's own texts: the count with and without a search, the canvas zoom label, and the
// colour filter's names, tooltips and progress text.

#include "board/header/header_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarine;
using namespace tessarine::app;

// Checks the header's text functions as plain calls, with no window or library. Each test walks a
// table of inputs and compares the whole string returned, so a change in wording, plural or
// rounding shows up at the row that caused it.
TEST(HeaderTexts, CountSaysItemsOrMatchesForTheSearchAsTyped) {
  struct Case {
    uint64_t n;
    const char* search;
    const char* expected;
  };
  // An empty search gives "items" and anything else gives "matches", even a single blank; 1 takes
  // the singular in both wordings.
  const Case cases[] = {
      {0, "", "0 items"},
      {1, "", "1 item"},
      {5, "", "5 items"},
      {1, "cat", "1 match for “cat”"},
      {5, "cat", "5 matches for “cat”"},
      {0, " ", "0 matches for “ ”"},
      // Placeholders typed into the search stay as typed.
      {2, "{n} {q}", "2 matches for “{n} {q}”"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(item_count_text(c.n, c.search), c.expected) << c.n << " '" << c.search << "'";
}

TEST(HeaderTexts, ZoomLabelRoundsHalfAwayFromZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::optional<board::View> view;
    const char* expected;
  };
  // 0.125 is exact in binary, so 12.5 is a true tie and has to give 13, while 0.124 gives 12.4 and
  // so 12. With no view, or a zoom that is not a number, the label falls back to 100%.
  const Case cases[] = {
      {std::nullopt, "100%"},
      {board::View{0, 0, 1.25f}, "125%"},
      {board::View{0, 0, 0.5f}, "50%"},
      {board::View{0, 0, 0.125f}, "13%"},
      {board::View{0, 0, 0.124f}, "12%"},
      {board::View{0, 0, 8}, "800%"},
      {board::View{0, 0, nan}, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(zoom_percent_text(c.view), c.expected);
}

TEST(HeaderTexts, ColourFamiliesNamedInIdsTooltipsAndProgress) {
  EXPECT_EQ(colour_family_key(query::ColorFamily::Gray), "Gray");
  EXPECT_EQ(colour_family_key(query::ColorFamily::Red), "Red");
  EXPECT_EQ(colour_family_key(query::ColorFamily::White), "White");
  EXPECT_EQ(colour_family_swatch(query::ColorFamily::Blue), 0x3E7BFAu);
  EXPECT_EQ(colour_swatch_tooltip(query::ColorFamily::Gray, 3), "Gray · 3");
  EXPECT_EQ(colour_swatch_tooltip(query::ColorFamily::Teal, 0), "Teal · 0");
  EXPECT_EQ(colour_backlog_text(1), "Reading colours… 1 image left");
  EXPECT_EQ(colour_backlog_text(3), "Reading colours… 3 images left");
}
