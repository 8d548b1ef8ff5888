/*
 * Checks how texts typed in the detail view are saved without losing changes made to the item
 * elsewhere. EditBuffer remembers what the inputs were given and the item's texts behind them;
 * plan() compares these, field by field, with the present item and inputs. load() comes first, and
 * saved() or followed() must move the remembered texts on, or later comparisons would run against
 * old ones. Save timing, the caret after a text is replaced and the plain note text are checked as
 * well.
 */
#include "tessarine/detail/edit_buffer.hpp"

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::detail;
using namespace std::chrono_literals;

namespace {

// One id for all texts, so that comparing whole sets can fail only on the four fields.
const Id kId = Id::random();

DetailEdits texts(std::string title, std::string link, std::string description, std::string notes) {
  return {kId, std::move(title), std::move(link), std::move(description), std::move(notes)};
}

}  // namespace

// Columns: what the inputs were loaded from (and show), what the item holds now, what the
// inputs hold now; what a save writes and whether the item's version is kept as a copy.
TEST(EditBuffer, WhatASaveWritesAndWhenTheOtherVersionIsKept) {
  struct Case {
    const char* name;
    DetailEdits loaded, current, typed, write;
    bool keep;
  } cases[] = {
      {"typed, nothing changed elsewhere", texts("t", "", "", "body"), texts("t", "", "", "body"),
       texts("t", "", "", "body mine"), texts("t", "", "", "body mine"), false},
      {"the same text changed on both sides", texts("t", "", "", "body"),
       texts("t", "", "", "theirs"), texts("t", "", "", "body mine"),
       texts("t", "", "", "body mine"), true},
      {"different texts changed: merged", texts("t", "", "", "body"),
       texts("their title", "", "", "body"), texts("t", "", "", "body mine"),
       texts("their title", "", "", "body mine"), false},
      {"both sides typed the same", texts("t", "", "", "body"), texts("t", "", "", "same"),
       texts("t", "", "", "same"), texts("t", "", "", "same"), false},
      {"a title differing only in blanks is the same", texts("t", "", "", ""),
       texts("New", "", "", ""), texts(" New ", "", "", ""), texts(" New ", "", "", ""), false},
      {"a link in another form is the same", texts("t", "", "", ""),
       texts("t", "https://example.com/", "", ""), texts("t", "example.com", "", ""),
       texts("t", "example.com", "", ""), false},
      {"a description changed on both sides", texts("t", "", "a", ""), texts("t", "", "b", ""),
       texts("t", "", "c", ""), texts("t", "", "c", ""), true},
      {"nothing typed: the item's texts", texts("t", "", "", "body"), texts("u", "", "d", "theirs"),
       texts("t", "", "", "body"), texts("u", "", "d", "theirs"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditBuffer buffer;
    buffer.load(c.loaded, c.loaded, Stamp{1, 1});
    const SavePlan plan = buffer.plan(c.current, c.typed);
    EXPECT_EQ(plan.write, c.write);
    EXPECT_EQ(plan.keep_other_version, c.keep);
  }
}

TEST(EditBuffer, AfterASaveOnlyNewTypingCounts) {
  EditBuffer buffer;
  const DetailEdits loaded = texts("t", "", "", "body");
  buffer.load(loaded, loaded, Stamp{1, 1});
  const DetailEdits typed = texts(" T ", "", "", "body mine");
  EXPECT_TRUE(buffer.unsaved(typed));
  // The inputs still show " T " while the item holds "T". Both are passed: the first tells whether
  // more was typed, the second whether the item changed since.
  buffer.saved(typed, texts("T", "", "", "body mine"), Stamp{2, 2});
  EXPECT_FALSE(buffer.unsaved(typed));
  EXPECT_EQ(buffer.stamp(), (Stamp{2, 2}));
  EXPECT_EQ(buffer.loaded_from().title, "T");

  // Someone rewrites the body after that save: the next typing in it clashes, typing in the
  // title alone does not.
  DetailEdits more = typed;
  more.title = " T2";
  // The notes are as last saved, so "theirs" is taken over; the title was typed in, but the item
  // still holds "T".
  SavePlan plan = buffer.plan(texts("T", "", "", "theirs"), more);
  EXPECT_FALSE(plan.keep_other_version);
  EXPECT_EQ(plan.write, texts(" T2", "", "", "theirs"));
  more.notes += "!";
  EXPECT_TRUE(buffer.plan(texts("T", "", "", "theirs"), more).keep_other_version);
}

TEST(EditBuffer, InputsFollowTheItemWhereNothingIsTyped) {
  EditBuffer buffer;
  const DetailEdits loaded = texts("t", "l", "d", "n");
  buffer.load(loaded, loaded, std::nullopt);
  const DetailEdits current = texts("t2", "l", "d2", "n2");
  const DetailEdits typed = texts("t", "l", "d", "n typed");
  // Title and description changed in the item only. The link is the same everywhere, and the notes
  // hold typing that must not be overwritten.
  const std::vector<TextField> follow = buffer.to_follow(current, typed);
  EXPECT_EQ(follow, (std::vector<TextField>{TextField::Title, TextField::Description}));
  // Without this record "t2" in the input would look like typing.
  for (TextField f : follow) buffer.followed(f, text_of(current, f), text_of(current, f));
  EXPECT_TRUE(buffer.to_follow(current, texts("t2", "l", "d2", "n typed")).empty());
  // The typed body still clashes with the other body.
  EXPECT_TRUE(buffer.plan(current, texts("t2", "l", "d2", "n typed")).keep_other_version);
}

TEST(EditBuffer, ASaveIsDueAfterThePauseOrAtTheLatestAfterTheLongestWait) {
  EditBuffer buffer;
  buffer.load({}, {}, std::nullopt);
  const auto start = EditBuffer::Clock::time_point{} + 100s;
  // Steady typing, a key every 200 ms: each key moves the pause, never past the longest wait.
  for (int key = 0; key <= 12; ++key) {
    const auto now = start + key * 200ms;
    const auto due = buffer.edited(now);
    EXPECT_EQ(due, std::min(now + EditBuffer::kPause, start + EditBuffer::kLongestWait))
        << "key " << key;
  }
  // After a save the next first key starts a new wait.
  buffer.saved({}, {}, std::nullopt);
  const auto later = start + 10s;
  EXPECT_EQ(buffer.edited(later), later + EditBuffer::kPause);
  EXPECT_EQ(buffer.edited(later + 1900ms), later + EditBuffer::kLongestWait);
  // A failed save waits anew rather than trying again at every key.
  buffer.save_failed(later + 2s);
  // If the wait from the first key still ran, the due time would stay at later + kLongestWait.
  EXPECT_EQ(buffer.edited(later + 2100ms), later + 2100ms + EditBuffer::kPause);
}

TEST(FollowCaret, StaysAtItsPlaceInTheText) {
  // The like beginnings and ends of both texts frame the changed stretch. A caret before it stays,
  // one after it shifts by the change in length (5 + 4 = 9), and one inside goes to the end of the
  // new stretch, so 6 in "two" becomes 5 after "2". A caret past the end is first taken as the
  // end: 10 becomes 2, then 3.
  struct Case {
    const char* name;
    std::u16string before, after;
    size_t at, expected;
  } cases[] = {
      {"text put before the caret", u"hello world", u"oh, hello world", 5, 9},
      {"text put after the caret", u"hello world", u"hello big world", 5, 5},
      {"text removed before the caret", u"oh, hello world", u"hello world", 9, 5},
      {"caret at the end, text added before", u"abc", u"xxabc", 3, 5},
      {"caret at the end, text added at the end", u"abc", u"abcd", 3, 3},
      {"caret inside a replaced stretch", u"one two three", u"one 2 three", 6, 5},
      {"same text", u"same", u"same", 2, 2},
      {"emptied", u"gone", u"", 3, 0},
      {"caret past the end", u"ab", u"xab", 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(follow_caret(c.before, c.after, c.at), c.expected);
  }
}

TEST(NoteTextOf, KeepsEveryTypedTextOfAnyKind) {
  EXPECT_EQ(note_text_of(texts("t", "", "", "body")), "body");
  // Filled texts are joined by a blank line, empty ones add no separator, and the title is left
  // out.
  EXPECT_EQ(note_text_of(texts("t", "https://a.example/", "about it", "")),
            "https://a.example/\n\nabout it");
  EXPECT_EQ(note_text_of(texts("t", "", "", "")), "");
}
