/*
 * Checks the wording of import and export notices and the choice of the board to show after an
 * import. The functions are called directly on reports, errors and libraries built in memory, so
 * no window, disk or background job is involved and each result depends only on its arguments.
 */
#include "library_io/import_notices.hpp"

#include <gtest/gtest.h>

using namespace tessarine;
using namespace tessarine::app;

namespace {

TEST(ImportNotices, CountsInTheirPluralForms) {
  struct Case {
    uint64_t boards, items;
    const char* text;
  };
  // Boards and items take their plural forms independently, and zero counts as plural.
  const Case cases[] = {
      {1, 1, "Imported 1 board with 1 item"},
      {2, 0, "Imported 2 boards with 0 items"},
      {0, 5, "Imported 0 boards with 5 items"},
  };
  for (const auto& c : cases) {
    import::ImportReport r;
    r.boards = c.boards;
    r.items = c.items;
    EXPECT_EQ(import_done_notice(r), c.text);
  }
}

TEST(ImportNotices, WarningsNoticeAndLog) {
  import::ImportReport r;
  // A report without messages gives no notice at all, not an empty text.
  EXPECT_EQ(import_warnings_notice(r), std::nullopt);
  r.messages = {"item \"a\": image file is missing"};
  EXPECT_EQ(import_warnings_notice(r),
            "1 entry could not be imported. First: item \"a\": image file is missing");
  r.messages.push_back("tab\there\\ \x1b end\nline");
  r.messages.push_back("third");
  EXPECT_EQ(import_warnings_notice(r),
            "3 entries could not be imported. First: item \"a\": image file is missing");
  EXPECT_EQ(import_warnings_log(r.messages),
            "import warnings: [\n"
            "    \"item \\\"a\\\": image file is missing\",\n"
            "    \"tab\\there\\\\ \\u{1b} end\\nline\",\n"
            "    \"third\",\n"
            "]");
}

TEST(ImportNotices, FailuresShowTheWholeChain) {
  // The added context comes first and the original cause last, joined by a colon.
  Error e = Error("No such file or directory (os error 2)").context("reading /x");
  EXPECT_EQ(import_failed_notice(e),
            "Import failed: reading /x: No such file or directory (os error 2)");
  EXPECT_EQ(export_failed_notice(Error("/d/T.moodboard already exists")),
            "Export failed: /d/T.moodboard already exists");
  EXPECT_EQ(board_exported_notice("Trip"), "Exported \xE2\x80\x9CTrip\xE2\x80\x9D");
  EXPECT_EQ(library_exported_notice(0), "Exported 0 boards");
  EXPECT_EQ(library_exported_notice(1), "Exported 1 board");
}

TEST(ImportNotices, BoardShownAfterImport) {
  Library lib;
  EXPECT_EQ(board_to_show_after_import(lib), std::nullopt);
  // Each board gets a fixed creation time, so the outcome does not depend on the clock.
  auto add = [&](const char* title, TimeMs created, bool trashed = false, bool fav = false) {
    Board b = Board::create(title);
    b.createdAt = created;
    b.favorite = fav;
    if (trashed) b.deletedAt = 1;
    lib.boards[b.id] = b;
    return b.id;
  };
  add("old", 10);
  Id newest = add("b newest", 30);
  // The latest time of all, 99, belongs to a board in the trash, which must not be chosen; the one
  // from 30 wins.
  add("trashed", 99, true);
  EXPECT_EQ(board_to_show_after_import(lib), newest);
  // Equal times: the later one in board order (favourites first, then by title).
  Id tie_later = add("c tie", 30);
  EXPECT_EQ(board_to_show_after_import(lib), tie_later);
  // A favourite sorts ahead of the others, so among the three boards from time 30 "c tie" is still
  // last and stays the choice.
  add("a favourite tie", 30, false, true);
  EXPECT_EQ(board_to_show_after_import(lib), tie_later);
}

}  // namespace
