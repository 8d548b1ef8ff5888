// Nothing typed into the detail view is lost: another version of the item's file met before a
// save is kept as a conflict copy, an item removed elsewhere is written back (or becomes a new
// note when its board went too), steady typing is saved without waiting for a pause, a file made
// read-only is not written over, and quitting with text that cannot be written asks first.

#include <sys/stat.h>

#include <QDialog>
#include <QPushButton>

#include "detail_view_fixture.hpp"
#include "main_window/quit_guard.hpp"
#include "tessarine/library/store/file_events.hpp"
#include "tessarine/library/store/open.hpp"
#include "ui/focus_home.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

class TypedTextTest : public DetailViewTest {
 protected:
  // Another program (a sync tool) rewrites the item's file; the library does not know yet.
  void rewrite_outside(const Id& id, const std::function<void(Item&)>& change) {
    Item other = item(id);
    change(other);
    ASSERT_TRUE(store::write_item_file(file_of(id), other));
  }
  // The watcher's report of `paths` reaches the window.
  void watcher_reports(std::vector<std::filesystem::path> paths) {
    store::ChangedPaths changed;
    std::vector<std::string> texts;
    for (const auto& p : paths) texts.push_back(p.string());
    changed.add(std::move(texts));
    if (changed.apply_all(lib())) ws->library_changed();
    settle();
  }
  // The items whose title marks them as another version kept.
  std::vector<const Item*> conflict_copies() const {
    std::vector<const Item*> found;
    for (const auto& [id, it] : ws->library().items)
      if (it->title.find("(conflict)") != std::string::npos) found.push_back(&*it);
    return found;
  }
  ItemDetailView* typing_in(const Id& id, const QString& text) {
    ItemDetailView* v = opened(id);
    v->edit_note();
    v->note_input()->moveCursor(QTextCursor::End);
    QTest::keyClicks(v->note_input(), text);
    return v;
  }
};

// The other version reaches the window before the save, or is found on disk by the save itself.
TEST_F(TypedTextTest, TypedTextAndAnotherVersionBothSurvive) {
  build_with_detail();
  for (const bool watcher_first : {false, true}) {
    SCOPED_TRACE(watcher_first ? "the watcher told first" : "found by the save");
    const Id n = note(board_id, "Plan", "body");
    ItemDetailView* v = typing_in(n, " mine");
    rewrite_outside(n, [](Item& other) { other.text = "theirs"; });
    if (watcher_first) watcher_reports({file_of(n)});
    EXPECT_EQ(editor_text(*v->note_input()), "body mine");
    const size_t notices = toasts().size();

    EXPECT_TRUE(v->commit());
    EXPECT_EQ(item(n).text, "body mine");
    EXPECT_EQ(store::read_item_file(file_of(n))->text, "body mine");
    const std::vector<const Item*> copies = conflict_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->text, "theirs");
    EXPECT_EQ(copies[0]->title, "Plan (conflict)");
    EXPECT_EQ(copies[0]->board, board_id);
    EXPECT_EQ(store::read_item_file(file_of(copies[0]->id))->text, "theirs");
    ASSERT_EQ(toasts().size(), notices + 1);
    EXPECT_EQ(toasts().back().kind, ToastKind::Info);
    EXPECT_EQ(toasts().back().message,
              "“Plan” was also changed elsewhere. Your text was saved; the other version is kept "
              "as “Plan (conflict)”.");
    // Typing on saves over the version just written, without another copy.
    QTest::keyClicks(v->note_input(), "!");
    EXPECT_TRUE(v->commit());
    EXPECT_EQ(item(n).text, "body mine!");
    EXPECT_EQ(conflict_copies().size(), 1u);
    v->close_view();
    settle();
    edits::purge_item(lib(), copies[0]->id);
  }
}

// Columns: what the other program changed; what the item holds after the save. No copy is made:
// nothing typed here is lost by taking the other version's change.
TEST_F(TypedTextTest, ChangesThatDoNotClashAreTakenWithoutACopy) {
  build_with_detail();
  struct Case {
    const char* name;
    std::function<void(Item&)> change;
    std::string title, text;
  } cases[] = {
      {"another text", [](Item& o) { o.title = "Their title"; }, "Their title", "body mine"},
      {"the same text", [](Item& o) { o.text = "body mine"; }, "t", "body mine"},
      {"a field the view does not show", [](Item& o) { o.updatedAt += 1000; }, "t", "body mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Id n = note(board_id, "t", "body");
    ItemDetailView* v = typing_in(n, " mine");
    rewrite_outside(n, c.change);
    const size_t notices = toasts().size();
    EXPECT_TRUE(v->commit());
    EXPECT_EQ(item(n).title, c.title);
    EXPECT_EQ(item(n).text, c.text);
    EXPECT_EQ(store::read_item_file(file_of(n))->text, c.text);
    EXPECT_TRUE(conflict_copies().empty());
    EXPECT_EQ(toasts().size(), notices);
    v->close_view();
    settle();
  }
}

// With nothing unsaved, the view shows the other version with the caret where it was in the
// text, so that the next words go where the user meant them.
TEST_F(TypedTextTest, AnOutsideVersionKeepsTheCaretAtItsPlaceInTheText) {
  build_with_detail();
  const Id n = note(board_id, "t", "hello world");
  ItemDetailView* v = opened(n);
  v->edit_note();
  QTextCursor caret = v->note_input()->textCursor();
  caret.setPosition(5);  // after "hello"
  v->note_input()->setTextCursor(caret);
  rewrite_outside(n, [](Item& o) { o.text = "oh, hello world"; });
  watcher_reports({file_of(n)});
  EXPECT_EQ(editor_text(*v->note_input()), "oh, hello world");
  EXPECT_EQ(v->note_input()->textCursor().position(), 9);
  QTest::keyClicks(v->note_input(), "!");
  EXPECT_TRUE(v->commit());
  EXPECT_EQ(item(n).text, "oh, hello! world");
  EXPECT_TRUE(conflict_copies().empty());
}

// The file goes while text is typed: the watcher tells the window, or the save finds it gone.
TEST_F(TypedTextTest, AnItemRemovedElsewhereIsWrittenBackWithTheTypedText) {
  build_with_detail();
  for (const bool watcher_first : {true, false}) {
    SCOPED_TRACE(watcher_first ? "the watcher told first" : "found by the save");
    const Id n = note(board_id, "Diary", "day one");
    ItemDetailView* v = typing_in(n, ", day two");
    ASSERT_EQ(QApplication::focusWidget(), v->note_input());
    std::filesystem::remove(file_of(n));
    if (watcher_first) {
      watcher_reports({file_of(n)});
    } else {
      EXPECT_TRUE(v->commit());
    }
    ASSERT_EQ(ws->detail(), v);
    EXPECT_EQ(QApplication::focusWidget(), v->note_input());  // typing goes on where it was
    EXPECT_EQ(item(n).text, "day one, day two");
    EXPECT_EQ(store::read_item_file(file_of(n))->text, "day one, day two");
    EXPECT_EQ(toasts().back().message,
              "“Diary” was deleted elsewhere while you were typing. It was kept with your text.");
    QTest::keyClicks(v->note_input(), " and three");
    EXPECT_TRUE(v->commit());
    EXPECT_EQ(store::read_item_file(file_of(n))->text, "day one, day two and three");
    v->close_view();
    settle();
  }
}

TEST_F(TypedTextTest, TextWhoseBoardWasRemovedBecomesANewNote) {
  build_with_detail();
  const Id gone_board = board("Gone");
  const Id l = bookmark(gone_board, "A link", "https://example.com/");
  show(board::MainView::board_view(board_id));
  ItemDetailView* v = opened(l);
  v->description_input()->setFocus();
  QTest::keyClicks(v->description_input(), "worth reading");
  std::filesystem::remove_all(store::board_dir(WorkspaceTest::root(), gone_board));
  watcher_reports({store::board_dir(WorkspaceTest::root(), gone_board)});
  EXPECT_EQ(ws->library().board(gone_board), nullptr);

  const Item* kept = nullptr;
  for (const auto& [id, it] : ws->library().items)
    if (it->board == board_id && it->kind == ItemKind::Note) kept = &*it;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->title, "A link");
  EXPECT_EQ(kept->text, "https://example.com/\n\nworth reading");
  EXPECT_EQ(store::read_item_file(file_of(kept->id))->text, kept->text);
  EXPECT_EQ(toasts().back().message,
            "The board of “A link” was deleted elsewhere while you were typing. Your text was "
            "saved as a new note on “b”.");
  // The new note opens in place of the gone item, and takes the keys.
  settle();
  ASSERT_NE(ws->detail(), nullptr);
  EXPECT_EQ(ws->detail()->item_id, kept->id);
  EXPECT_TRUE(ws->detail()->isAncestorOf(QApplication::focusWidget()) ||
              QApplication::focusWidget() == ws->detail());
}

// Nothing unsaved: the removal is the other program's to make; the view closes and the
// keyboard goes back to the content.
TEST_F(TypedTextTest, AnItemRemovedWithNothingUnsavedClosesItsView) {
  build_with_detail();
  const Id n = note(board_id, "t", "");
  ItemDetailView* v = typing_in(n, "saved");
  EXPECT_TRUE(v->commit());
  std::filesystem::remove(file_of(n));
  watcher_reports({file_of(n)});
  EXPECT_EQ(ws->detail(), nullptr);
  EXPECT_EQ(ws->library().item(n), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file_of(n)));
  EXPECT_EQ(QApplication::focusWidget(), ws->focus()->home());
}

TEST_F(TypedTextTest, AReadOnlyFileIsNotWrittenOver) {
  build_with_detail();
  const Id n = note(board_id, "t", "locked");
  const std::string before = bytes(file_of(n));
  ASSERT_EQ(::chmod(file_of(n).c_str(), 0444), 0);
  ItemDetailView* v = typing_in(n, " text");
  EXPECT_FALSE(v->commit());
  EXPECT_EQ(toasts().back().kind, ToastKind::Error);
  EXPECT_NE(toasts().back().message.find("Permission denied"), std::string::npos)
      << toasts().back().message;
  EXPECT_EQ(editor_text(*v->note_input()), "locked text");
  EXPECT_EQ(bytes(file_of(n)), before);
  struct stat st {};
  ASSERT_EQ(::stat(file_of(n).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  // Made writable again, the text is saved and the file keeps the owner's new mode.
  ASSERT_EQ(::chmod(file_of(n).c_str(), 0600), 0);
  EXPECT_TRUE(v->commit());
  EXPECT_EQ(store::read_item_file(file_of(n))->text, "locked text");
  ASSERT_EQ(::stat(file_of(n).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A key every 100 ms never leaves the pause after the last change: the text is still saved
// while the typing goes on.
TEST_F(TypedTextTest, SteadyTypingIsSavedWithoutAPause) {
  build_with_detail();
  const Id n = note(board_id, "t", "");
  ItemDetailView* v = opened(n);
  std::string typed;
  for (int key = 0; key < 30; ++key) {
    QTest::keyClick(v->note_input(), 'a');
    typed += 'a';
    QTest::qWait(100);
  }
  // 3 s of typing: at least one save happened, of what was typed by then.
  EXPECT_FALSE(item(n).text.empty());
  EXPECT_EQ(typed.rfind(item(n).text, 0), 0u);
  pause();
  EXPECT_EQ(item(n).text, typed);
}

// Quitting with text that cannot be written: Cancel stays, Try Again saves and quits once it
// can, Quit Anyway quits without it.
TEST_F(TypedTextTest, QuittingWithTextThatCannotBeWrittenAsksFirst) {
  build_with_detail();
  struct Case {
    const char* button;
    bool fixed_before;
    bool quits;
    bool saved;
  } cases[] = {
      {"cancel", false, false, false},
      {"try-again", false, false, false},
      {"try-again", true, true, true},
      {"quit-anyway", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.fixed_before ? ", fixed" : ""));
    const Id n = note(board_id, "Letter", "");
    ItemDetailView* v = typing_in(n, "dear");
    // The item's file cannot be replaced (a folder stands in its place; works as root too).
    std::filesystem::remove(file_of(n));
    std::filesystem::create_directories(file_of(n) / "blocker");

    int quits = 0;
    EXPECT_FALSE(quit_may_proceed(*ws, [&] { ++quits; }));
    settle();
    QDialog* asking = quit_question(*ws);
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->windowTitle(), QStringLiteral("“Letter” could not be saved"));
    // Asked again meanwhile (a second Ctrl+Q, a signal): the same dialog.
    EXPECT_FALSE(quit_may_proceed(*ws, [&] { ++quits; }));
    EXPECT_EQ(quit_question(*ws), asking);
    EXPECT_EQ(quits, 0);

    if (c.fixed_before) std::filesystem::remove_all(file_of(n));
    auto* button = asking->findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_NE(button, nullptr);
    button->click();
    settle();
    EXPECT_EQ(quits, c.quits ? 1 : 0);
    EXPECT_EQ(editor_text(*v->note_input()), "dear");
    EXPECT_EQ(std::filesystem::is_regular_file(file_of(n)), c.saved);
    const bool asks_again = std::string(c.button) == "try-again" && !c.fixed_before;
    EXPECT_EQ(quit_question(*ws) != nullptr, asks_again);
    if (QDialog* again = quit_question(*ws)) {
      again->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
      settle();
    }
    std::filesystem::remove_all(file_of(n));
    v->close_view();
    settle();
  }
}

}  // namespace
}  // namespace tessarine::test
