// The detail view's saving: the pause after typing, the commits that do not wait, what a save
// writes, and what opening and closing leave alone.

#include "detail/detail_style.hpp"
#include "detail_view_fixture.hpp"
#include "items/item_commands.hpp"
#include "library_io/library_switch.hpp"
#include "library_io/show_board.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

TEST_F(DetailViewTest, TypingSavesAfterThePauseAsOneStepPerOpening) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  ASSERT_TRUE(v);
  // An empty note opens in the editor with the caret in it.
  EXPECT_FALSE(v->showing_preview());
  EXPECT_EQ(QApplication::focusWidget(), v->note_input());

  const size_t steps = undo_steps();
  QTest::keyClicks(v->note_input(), "hel");
  EXPECT_EQ(item(n).text, "");  // nothing is written while typing
  EXPECT_TRUE(v->save_pending());
  pause();
  EXPECT_EQ(item(n).text, "hel");
  QTest::keyClicks(v->note_input(), "lo");
  pause();
  EXPECT_EQ(item(n).text, "hello");
  EXPECT_EQ(bytes(file_of(n)).find("\"hello\"") != std::string::npos, true);
  EXPECT_EQ(undo_steps(), steps + 1);

  // A letter typed and taken back within the pause is no edit.
  QTest::keyClicks(v->note_input(), "x");
  QTest::keyClick(v->note_input(), Qt::Key_Backspace);
  pause();
  EXPECT_EQ(undo_steps(), steps + 1);

  ws->undo_change();
  settle();
  EXPECT_EQ(item(n).text, "");
  EXPECT_EQ(editor_text(*view()->note_input()), "");  // the view shows the restored text
}

TEST_F(DetailViewTest, LeavingAnInputSavesAtOnce) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  v->title_input()->setFocus();
  QTest::keyClicks(v->title_input(), "A title");
  EXPECT_EQ(item(n).title, "");
  v->note_input()->setFocus();
  EXPECT_EQ(item(n).title, "A title");
  EXPECT_FALSE(v->save_pending());
}

TEST_F(DetailViewTest, EscapeAndSteppingSaveFirst) {
  build_with_detail();
  const Id a = note(board_id, "a");
  const Id b = note(board_id, "b");
  ws->library_changed();
  settle();
  ASSERT_TRUE(ws->shown_list());
  ItemDetailView* v = opened(a);
  QTest::keyClicks(v->title_input(), "!");
  // Stepping beyond either end does nothing, but the typed text is saved all the same.
  const Id first = ws->shown_list()->ids.front();
  const Id last = ws->shown_list()->ids.back();
  if (first != a) {
    v->step(+1);
  } else {
    v->step(-1);
  }
  settle();
  EXPECT_EQ(item(a).title, "a!");
  ASSERT_TRUE(view());
  EXPECT_EQ(view()->item_id, a);

  v->step(first == a ? +1 : -1);
  settle();
  ASSERT_TRUE(view());
  EXPECT_EQ(view()->item_id, b);
  EXPECT_EQ(ws->selection().ids(), std::vector<Id>{b});
  (void)last;

  QTest::keyClicks(view()->title_input(), "?");
  EXPECT_TRUE(command(Command::Escape));
  EXPECT_EQ(ws->detail(), nullptr);
  EXPECT_EQ(item(b).title, "b?");
}

TEST_F(DetailViewTest, TrashingRightAfterTypingKeepsTheText) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  QTest::keyClicks(v->note_input(), "typed");
  EXPECT_TRUE(command(Command::DeleteSelection));
  EXPECT_EQ(ws->detail(), nullptr);
  EXPECT_TRUE(item(n).in_trash());
  EXPECT_EQ(item(n).text, "typed");
  ws->undo_change();
  settle();
  EXPECT_FALSE(item(n).in_trash());
  EXPECT_EQ(item(n).text, "typed");
  ws->undo_change();
  settle();
  EXPECT_EQ(item(n).text, "");
}

TEST_F(DetailViewTest, AFailedSaveKeepsTheEditAndTheViewOpen) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  // The item's file cannot be replaced (a folder stands in its place; works as root too).
  const auto file = file_of(n);
  std::filesystem::remove(file);
  std::filesystem::create_directories(file / "blocker");

  QTest::keyClicks(v->note_input(), "keep me");
  EXPECT_TRUE(command(Command::Escape));
  ASSERT_EQ(ws->detail(), v);  // still open
  EXPECT_EQ(editor_text(*v->note_input()), "keep me");
  const auto shown = toasts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().kind, ToastKind::Error);

  std::filesystem::remove_all(file);
  EXPECT_TRUE(command(Command::Escape));
  EXPECT_EQ(ws->detail(), nullptr);
  EXPECT_EQ(item(n).text, "keep me");
  EXPECT_NE(bytes(file).find("keep me"), std::string::npos);
}

// Every way of taking the view away saves first; when the save fails, the view stays open with
// the typed text and nothing else happens.
TEST_F(DetailViewTest, AFailedSaveKeepsTheViewWhateverWouldTakeItAway) {
  build_with_detail();
  const Id other_board = board("other");
  const Id other = note(board_id, "other", "");
  const auto elsewhere = home.path() / "elsewhere";
  struct Case {
    const char* name;
    std::function<void(Workspace&)> action;
  } cases[] = {
      {"another view", [](Workspace& w) { w.set_view(board::MainView::all_items()); }},
      {"another board", [&](Workspace& w) { show_board(w, other_board); }},
      {"Escape from the content", [&](Workspace&) { EXPECT_TRUE(run(Command::Escape)); }},
      {"trash from the title bar", [](Workspace& w) { move_to_trash(w, {w.detail()->item_id}); }},
      {"undo", [](Workspace& w) { w.undo_change(); }},
      {"redo", [](Workspace& w) { w.redo_change(); }},
      {"another item", [&](Workspace& w) { emit w.item_editor_requested(other); }},
      {"another library", [&](Workspace& w) { switch_library_folder(w, elsewhere); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Id n = note(board_id, "", "");
    ItemDetailView* v = opened(n);
    ASSERT_TRUE(v);
    // The item's file cannot be replaced (a folder stands in its place; as root a read-only
    // folder would not stop the write).
    const auto file = file_of(n);
    const std::string before = bytes(file);
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "blocker");
    QTest::keyClicks(v->note_input(), "keep me");
    const size_t notices = toasts().size();

    c.action(*ws);
    settle();
    ASSERT_EQ(ws->detail(), v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(editor_text(*v->note_input()), "keep me");
    ASSERT_GT(toasts().size(), notices);
    EXPECT_EQ(toasts().back().kind, ToastKind::Error);
    EXPECT_EQ(ws->view_state().view(), board::MainView::board_view(board_id));
    EXPECT_EQ(ws->library().root, WorkspaceTest::root());
    EXPECT_FALSE(item(n).in_trash());
    EXPECT_FALSE(std::filesystem::exists(elsewhere));

    // Once the file can be written again, the text is saved.
    std::filesystem::remove_all(file);
    {
      std::ofstream restore(file, std::ios::binary);
      restore << before;
    }
    v->close_view();
    settle();
    EXPECT_EQ(ws->detail(), nullptr);
    EXPECT_NE(bytes(file).find("keep me"), std::string::npos);
  }
}

// Edit > Redo reloads the view from the item: what was typed a moment before is saved first.
TEST_F(DetailViewTest, RedoRightAfterTypingKeepsTheText) {
  build_with_detail();
  const Id n = note(board_id, "");
  ItemDetailView* v = opened(n);
  QTest::keyClicks(v->note_input(), "first");
  pause();
  ws->undo_change();
  settle();
  ASSERT_EQ(ws->history().redo_stack().size(), 1u);

  QTest::keyClicks(v->note_input(), "second");
  EXPECT_TRUE(command(Command::RedoChange));  // the focus still in the editor
  EXPECT_EQ(item(n).text, "second");
  EXPECT_EQ(editor_text(*v->note_input()), "second");
  EXPECT_TRUE(ws->history().redo_stack().empty());
  pause();
  EXPECT_EQ(item(n).text, "second");
  ws->undo_change();
  settle();
  EXPECT_EQ(item(n).text, "");
}

TEST_F(DetailViewTest, EachOpeningIsOneUndoStep) {
  build_with_detail();
  const Id n = note(board_id, "");
  const size_t steps = undo_steps();
  for (const char* typed : {"one", " two"}) {
    ItemDetailView* v = opened(n);
    v->edit_note();
    v->note_input()->moveCursor(QTextCursor::End);
    QTest::keyClicks(v->note_input(), typed);
    pause();
    v->title_input()->setFocus();  // a second save in the same opening
    QTest::keyClicks(v->title_input(), "t");
    v->close_view();
    settle();
  }
  EXPECT_EQ(item(n).text, "one two");
  EXPECT_EQ(undo_steps(), steps + 2);
  ws->undo_change();
  settle();
  EXPECT_EQ(item(n).text, "one");
  EXPECT_EQ(item(n).title, "t");
  ws->undo_change();
  settle();
  EXPECT_EQ(item(n).text, "");
  EXPECT_EQ(item(n).title, "");
}

TEST_F(DetailViewTest, ABodyChangedOutsideIsNotRevertedByATitleEdit) {
  build_with_detail();
  const Id n = note(board_id, "t", "body");
  ItemDetailView* v = opened(n);
  // A sync tool rewrites the body while the view is open.
  Item outside = item(n);
  outside.text = "body from elsewhere";
  ASSERT_TRUE(store::save_item(lib(), outside));
  lib().items.insert_or_assign(n, Cow<Item>(outside));
  ws->library_changed();
  settle();
  EXPECT_EQ(editor_text(*v->note_input()), "body from elsewhere");

  v->title_input()->setFocus();
  QTest::keyClicks(v->title_input(), "itle");
  EXPECT_TRUE(v->commit());
  EXPECT_EQ(item(n).title, "title");
  EXPECT_EQ(item(n).text, "body from elsewhere");
}

TEST_F(DetailViewTest, TypedTextIsNotOverwrittenByAnOutsideChange) {
  build_with_detail();
  const Id n = note(board_id, "t", "body");
  ItemDetailView* v = opened(n);
  v->edit_note();
  v->note_input()->moveCursor(QTextCursor::End);
  QTest::keyClicks(v->note_input(), " mine");
  Item outside = item(n);
  outside.text = "theirs";
  outside.title = "their title";
  ASSERT_TRUE(store::save_item(lib(), outside));
  lib().items.insert_or_assign(n, Cow<Item>(outside));
  ws->library_changed();
  settle();
  EXPECT_EQ(line_text(*v->title_input()), "their title");  // not typed in: follows
  EXPECT_EQ(editor_text(*v->note_input()), "body mine");   // typed in: kept
  EXPECT_TRUE(v->commit());
  EXPECT_EQ(item(n).text, "body mine");
  EXPECT_EQ(item(n).title, "their title");
}

TEST_F(DetailViewTest, OpeningAndClosingWritesNothing) {
  build_with_detail();
  const Id n = note(board_id, "t", "a\u00a0b\r\nline\u2028sep\r\n");
  const std::string long_link = "data:image/png;base64," + std::string(40000, 'A');
  const Id l = bookmark(board_id, "link", long_link);
  for (const Id& id : {n, l}) {
    const std::string before = bytes(file_of(id));
    const size_t steps = undo_steps();
    ItemDetailView* v = opened(id);
    ASSERT_TRUE(v);
    v->edit_note();
    v->title_input()->setFocus();  // focus moves through the inputs
    v->link_input()->setFocus();
    EXPECT_TRUE(command(Command::Escape));
    EXPECT_EQ(ws->detail(), nullptr);
    EXPECT_EQ(bytes(file_of(id)), before);
    EXPECT_EQ(undo_steps(), steps);
  }
  // The link is held whole: an edit of the title saves the long link unchanged.
  ItemDetailView* v = opened(l);
  EXPECT_EQ(line_text(*v->link_input()), long_link);
  QTest::keyClicks(v->title_input(), "2");
  EXPECT_TRUE(v->commit());
  EXPECT_EQ(item(l).url, long_link);
}

}  // namespace
}  // namespace tessarine::test
