/*
 * Checks how a note's title and text become the preview on its card. note_preview() returns a
 * title, a one-line body without marks and a flag for empty notes, and cuts a long body with an
 * ellipsis. note_body_lines() is checked apart, since it needs only a card height.
 */
#include "tessarine/board/note_preview.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessarine;

namespace {

Item note(std::string title, std::string text) {
  Item it;
  it.kind = ItemKind::Note;
  it.title = std::move(title);
  it.text = std::move(text);
  return it;
}

TEST(NotePreview, TitleAndPlainBody) {
  struct Case {
    const char* name;
    std::string title, text;
    // No value means there is neither an own title nor a heading; a title of blanks ends up here
    // too, as trimming leaves nothing.
    std::optional<std::string> want_title;
    std::string want_body;
    // True only when title and text are both empty as stored, so blanks or bare marks leave it
    // false.
    bool empty_note = false;
  };
  const Case cases[] = {
      {"heading becomes the title and leaves the body", "", "# Plans\n- buy **milk**", "Plans",
       "buy milk"},
      {"marks of every line are taken out", "", "# Plans\n- buy **milk**\n\n> call __Ann__",
       "Plans", "buy milk call Ann"},
      {"a backtick anywhere is dropped", "", "run `make` now\n+ `x`", std::nullopt,
       "run make now x"},
      {"an own title keeps the heading in the body", "Trip", "# Plans\nday one", "Trip",
       "Plans day one"},
      {"a heading equal to the title is not repeated", "Plans", "## Plans\nday one", "Plans",
       "day one"},
      {"the title is trimmed", "  Trip \t", "day", "Trip", "day"},
      {"blank lines and white space around lines go", "", "\n   \n  one  \r\n\ttwo", std::nullopt,
       "one two"},
      {"empty title and text: an empty note", "", "", std::nullopt, "", true},
      {"a title of blanks is not an empty note", "   ", "", std::nullopt, ""},
      {"marks only: no text but not an empty note", "", "- **", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const board::NotePreview p = board::note_preview(note(c.title, c.text));
    EXPECT_EQ(p.title, c.want_title);
    EXPECT_EQ(p.body, c.want_body);
    EXPECT_EQ(p.empty_note, c.empty_note);
  }
}

TEST(NotePreview, LongTextIsCutAtSixHundredCharacters) {
  const board::NotePreview p = board::note_preview(note("", std::string(2000, 'a')));
  EXPECT_EQ(p.body, std::string(600, 'a') + "…");
  // Characters, not bytes: 700 two-byte letters are cut at 600 letters.
  std::string wide;
  // A cut by bytes would keep only 300 of these letters.
  for (int i = 0; i < 700; ++i) wide += "é";
  std::string want;
  for (int i = 0; i < 600; ++i) want += "é";
  EXPECT_EQ(board::note_preview(note("", wide)).body, want + "…");
  // Short lines stop being collected once enough is gathered, and the cut is the same.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "word\n";
  // Each line adds five characters with its joining space, so 600 characters are 120 words, and
  // the space after the last one stays before the ellipsis.
  EXPECT_EQ(board::note_preview(note("", many)).body.size(), 600 + std::string("…").size());
}

TEST(NotePreview, BodyLinesByCardHeight) {
  EXPECT_EQ(board::note_body_lines(200), 7);
  EXPECT_EQ(board::note_body_lines(78), 1);
  EXPECT_EQ(board::note_body_lines(70), 1);
  EXPECT_EQ(board::note_body_lines(0), 1);
  // One line is the least, also for a height that is not a number.
  EXPECT_EQ(board::note_body_lines(std::numeric_limits<float>::quiet_NaN()), 1);
}

}  // namespace
