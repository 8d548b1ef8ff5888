// The workspace's fields: initial values and what library_changed brings up to date.

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "support/eventually.hpp"
#include "support/workspace_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

using tessarine::testing_support::eventually;

namespace {

class FakeDetail : public DetailView {
 public:
  detail::DetailEdits read_detail_inputs() const override { return {item_id, "", "", "", ""}; }
};

TEST_F(WorkspaceTest, StartsOnTheLastBoardOnlyWhileItIsLive) {
  Id live, trashed;
  {
    Result<Library> made = Library::open(root());
    ASSERT_TRUE(made);
    live = *edits::create_board(*made, "live");
    trashed = *edits::create_board(*made, "trashed");
    Board b = *made->board(trashed);
    b.deletedAt = 5;
    ASSERT_TRUE(store::save_board(*made, b));
  }
  struct Case {
    std::optional<Id> last;
    board::MainView view;
  };
  for (const Case& c :
       {Case{live, board::MainView::board_view(live)}, Case{trashed, board::MainView::boards()},
        Case{Id::random(), board::MainView::boards()},
        Case{std::nullopt, board::MainView::boards()}}) {
    Prefs prefs;
    prefs.lastBoard = c.last;
    open(prefs);
    EXPECT_EQ(ws->view_state().view(), c.view);
  }
  EXPECT_EQ(ws->revision(), 0u);
  EXPECT_TRUE(ws->changes().snapshot_dirty());
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_EQ(ws->enrichment().image_lru().capacity(), 60u);
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
}

TEST_F(WorkspaceTest, TypingASearchEmptiesTheSelectionEveryTime) {
  open();
  Id b = board("b");
  Id n = note(b, "n");
  ASSERT_TRUE(ws->search_input());
  EXPECT_EQ(ws->search_input()->placeholderText(), "Search");
  for (const char* typed : {"a", "ab", "ab "}) {
    ws->selection().set({n});
    ws->search_input()->setText(typed);
    EXPECT_EQ(ws->view_state().search_text(), typed);
    EXPECT_TRUE(ws->selection().ids().empty());
  }
}

TEST_F(WorkspaceTest, LibraryChangedBringsTheViewStateUpToDate) {
  open();
  Id b = board("b");
  Id other = board("other");
  Id kept = note(b, "kept");
  Id trashed = note(b, "trashed");
  Id tag = *edits::ensure_tag(lib(), b, "red");

  ws->view_state().set_view(board::MainView::board_view(b));
  ws->view_state().set_tag_filter(board::TagFilter::tag_filter(tag));
  ws->selection().set({trashed, kept, Id::random()});
  put_in_trash(trashed, 10);
  const uint64_t revision = ws->revision();
  ws->changes().note_snapshot_written();
  ws->library_changed();
  EXPECT_EQ(ws->revision(), revision + 1);
  EXPECT_TRUE(ws->changes().snapshot_dirty());
  EXPECT_EQ(ws->selection().ids(), std::vector<Id>{kept});
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::tag_filter(tag))
      << "a tag of the shown board stays";

  // A tag filter does not survive leaving the board; Untagged does.
  ws->view_state().set_view(board::MainView::all_items());
  ws->library_changed();
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
  ws->view_state().set_tag_filter(board::TagFilter::untagged());
  ws->library_changed();
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::untagged());

  // A tag of another board is not kept on this one.
  ws->view_state().set_view(board::MainView::board_view(b));
  ws->view_state().set_tag_filter(
      board::TagFilter::tag_filter(*edits::ensure_tag(lib(), other, "blue")));
  ws->library_changed();
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());

  // The shown board went into the trash: back to the boards home.
  ws->view_state().set_tag_filter(board::TagFilter::tag_filter(tag));
  put_board_in_trash(b, 20);
  ws->library_changed();
  EXPECT_EQ(ws->view_state().view(), board::MainView::boards());
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
}

TEST_F(WorkspaceTest, ColourFilterIsClearedWhenNoItemOfItsFamilyIsLeft) {
  open();
  Id b = board("b");
  Item red = Item::create(b, ItemKind::Image);
  red.asset = Asset{"r.png", "image/png", 1, 1, 1, {"E02020"}, 0, false};
  Id r = *edits::add_prepared_item(lib(), red, std::nullopt);
  ws->view_state().set_view(board::MainView::board_view(b));
  ws->view_state().set_colour_filter(query::ColorFamily::Red);
  ws->library_changed();
  EXPECT_EQ(ws->view_state().colour_filter(), query::ColorFamily::Red);
  put_in_trash(r, 1);
  ws->library_changed();
  EXPECT_EQ(ws->view_state().colour_filter(), std::nullopt);
}

TEST_F(WorkspaceTest, DetailViewIsDroppedWithItsItemElseSynced) {
  open();
  Id b = board("b");
  Id n = note(b, "n");
  QPointer<FakeDetail> d = new FakeDetail;
  d->item_id = n;
  ws->set_detail(d.data());
  ws->library_changed();
  EXPECT_TRUE(d->sync_inputs);
  put_in_trash(n, 1);
  ws->library_changed();
  EXPECT_FALSE(ws->detail());
  EXPECT_TRUE(eventually([&] { return !d; }));
}

TEST_F(WorkspaceTest, ChangesAreRefreshedOncePerTurn) {
  open();
  QSignalSpy refreshed(ws.data(), &Entity::refreshed);
  ws->library_changed();
  ws->library_changed();
  ws->notify();
  EXPECT_TRUE(eventually([&] { return refreshed.count() == 1; }));
  QTest::qWait(20);
  EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(WorkspaceTest, TickerEndsWithTheWindow) {
  open();
  QSignalSpy ticks(ws.data(), &Workspace::ticked);
  ws->start_ticker();
  ASSERT_TRUE(ticks.wait(2000));
  window.reset();
  EXPECT_FALSE(ws);
  QTest::qWait(Workspace::kTickMs + 200);  // a wake-up after the window is gone finds nothing
}

}  // namespace
