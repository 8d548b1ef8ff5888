// The trash page: its rows and what they say, Restore and Delete Now on painted buttons, and
// Empty Trash behind its question. Purges leave no undo step.

#include "trash/trash_page.hpp"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "dialogs/dialog_parts.hpp"
#include "main_window/pages_host.hpp"
#include "support/views_fixture.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/trash_edits.hpp"
#include "tessarine/library/store/paths.hpp"
#include "text/formats.hpp"
#include "trash/trash_list.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

// One day in milliseconds, the unit of now_ms() and of the deletion times.
constexpr int64_t kDay = 86'400'000;

class TrashPageTest : public ViewsTest {
 protected:
  // Null until open_page() has run; list() and button() dereference it, so a test must open the
  // page first.
  TrashPage* page = nullptr;
  std::unique_ptr<PagesHost> pages;  // the page's owner, as in the window
  TrashList* list() { return page->list(); }
  // Builds a new host and page, and attaches the page before showing it. The tests fill the trash
  // and call library_changed() beforehand, so the page opens on the finished data.
  TrashPage* open_page() {
    pages = std::make_unique<PagesHost>(*ws);
    page = new TrashPage(*pages, *pages);
    pages->attach(*page);
    return show(page);
  }
  // The centre of a painted part of a row, for clicking on it. Rows are named "b-" or "i-"
  // followed by the id of the board or item. If the part is not found, the failure is recorded and
  // a null point returned, so the test goes on without dereferencing an empty result.
  QPointF button(const std::string& row, TrashList::Part part) {
    auto r = list()->rect_of(row, part);
    EXPECT_TRUE(r) << row;
    return r ? r->center() : QPointF();
  }
};

TEST_F(TrashPageTest, RowsSayWhatWasDeletedAndWhen) {
  open();
  const int64_t now = now_ms();
  const Id b = board("Holiday");
  // These notes get no rows of their own later: they go with their board and show up only as its
  // "3 items".
  for (int i = 0; i < 3; ++i) note(b, "n" + std::to_string(i));
  ASSERT_TRUE(edits::trash_board(lib(), b, now - 1000));
  const Id keep = board("Keep");
  const Id yesterday = note(keep, "Yesterday's note");
  // A second past 24 hours, just inside the range that reads as yesterday.
  put_in_trash(yesterday, now - kDay - 1000);
  // With an empty title, the row falls back to the host of the address, example.org.
  const Id old = bookmark(keep, "", "https://example.org/x");
  put_in_trash(old, now - 40 * kDay);
  ws->library_changed();
  open_page();

  const auto& entries = list()->entries();
  // One board and two single items, listed with the latest deletion first; the indexes below rely
  // on that order.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(list()->rect_of("b-" + b.str()));
  EXPECT_TRUE(list()->rect_of("i-" + yesterday.str()));
  // Given the same `now` as the deletion times were counted from, so the wording cannot shift
  // while the test runs.
  auto [title, second] = list()->row_texts(entries[0], now);
  EXPECT_EQ(title, "Holiday");
  EXPECT_EQ(second, "Board · 3 items · deleted just now");
  std::tie(title, second) = list()->row_texts(entries[1], now);
  EXPECT_EQ(second, "Note in Keep · deleted yesterday");
  // From thirty days on the date keeps its capitals.
  std::tie(title, second) = list()->row_texts(entries[2], now);
  EXPECT_EQ(title, "example.org");
  // The date depends on the day the test runs, so the expected text is built with relative_time()
  // instead of being written out.
  EXPECT_EQ(second, qstr("Bookmark in Keep · deleted " + relative_time(now - 40 * kDay, now)));
  EXPECT_TRUE(second.contains(QRegularExpression("[A-Z]")));
  EXPECT_TRUE(page->empty_button()->isVisible());
  EXPECT_EQ(page->empty_button()->text(), "Empty Trash");
}

TEST_F(TrashPageTest, RestoreIsAStepAndDeleteNowIsNot) {
  open();
  const Id b = board("Holiday");
  const Id in_board = note(b, "in board");
  ASSERT_TRUE(edits::trash_board(lib(), b, 5000));
  const Id keep = board("Keep");
  const Id lone = note(keep, "lone");
  put_in_trash(lone, 4000);
  // The edits above went straight to the library, so the workspace has to be told before the page
  // is opened.
  ws->library_changed();
  open_page();

  click(list()->viewport(), button("b-" + b.str(), TrashList::Part::Restore));
  settle(page);
  EXPECT_FALSE(lib().board(b)->deletedAt);
  // Restoring the board brings back the note inside it as well.
  EXPECT_FALSE(lib().item(in_board)->deletedAt);
  EXPECT_EQ(undo_label(), "Change");
  // Counted after the restore, which is itself an undo step, so that the purge is measured alone.
  const size_t steps = ws->history().undo_stack().size();

  click(list()->viewport(), button("i-" + lone.str(), TrashList::Part::Purge));
  settle(page);
  EXPECT_FALSE(lib().item(lone));
  // The purge removes the item's file on disk too, not just its entry in memory.
  EXPECT_FALSE(std::filesystem::exists(store::item_path(lib().root, keep, lone)));
  EXPECT_EQ(ws->history().undo_stack().size(), steps);  // deleted for good: nothing to undo
  // The board was restored and the note purged, so nothing is left, and the page swaps its button
  // for the empty message.
  EXPECT_TRUE(list()->entries().empty());
  EXPECT_FALSE(page->empty_button()->isVisible());
  auto* empty = list()->findChild<QLabel*>("trash-empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->text(), "The Trash is empty.");
}

TEST_F(TrashPageTest, EmptyTrashAsksFirst) {
  open();
  const Id b = board("Holiday");
  note(b, "in board");
  ASSERT_TRUE(edits::trash_board(lib(), b, 5000));
  const Id keep = board("Keep");
  const Id lone = note(keep, "lone");
  put_in_trash(lone, 4000);
  ws->library_changed();
  open_page();
  const size_t steps = ws->history().undo_stack().size();

  page->empty_button()->click();
  auto* dialog = open_dialog<QDialog>("confirm-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitle(), "Empty the Trash?");
  dialog->findChild<QPushButton*>("cancel")->click();
  // Cancel must leave the trashed board in the library.
  EXPECT_TRUE(lib().board(b));

  page->empty_button()->click();
  // Looked up again, because the question is asked anew on each click.
  dialog = open_dialog<QDialog>("confirm-dialog");
  ASSERT_TRUE(dialog);
  auto* ok = dialog->findChild<QPushButton*>("ok");
  EXPECT_EQ(ok->text(), "Empty Trash");
  ok->click();
  settle(page);
  EXPECT_FALSE(lib().board(b));
  EXPECT_FALSE(lib().item(lone));
  // This board held a trashed note but was not in the trash itself, so it stays.
  EXPECT_TRUE(lib().board(keep));
  EXPECT_EQ(ws->history().undo_stack().size(), steps);
  EXPECT_TRUE(list()->entries().empty());
}

}  // namespace
}  // namespace tessarine::test
