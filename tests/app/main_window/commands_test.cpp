// The window's commands and listeners: what each runs, the decisions they make themselves
// (Escape's order, what Select All selects, which view Rename and the layout switch need), and
// switching views.

#include <QLineEdit>

#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "i18n/i18n.hpp"
#include "main_window/window_actions.hpp"
#include "main_window/window_host.hpp"
#include "store/prefs.hpp"
#include "support/window_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

// Runs the window's commands and checks what they leave behind in the workspace: view, selection,
// search text, library, undo history and the preferences on disk. A test calls `build()` first,
// adds boards and notes, picks a view with `show()`, then acts through a command, a click or a
// key. Effects are read from the workspace itself, except where the test compares `calls`, the
// fixture's log of what was run or opened. That log keeps growing until it is cleared, so
// comparing it whole checks number and order as well as names.
class CommandsTest : public WindowTest {
 protected:
  QLineEdit* search() { return element<QLineEdit>("search"); }
  // Settles after setting the text, so the view state has taken the search over before the test
  // goes on. Tests that need the moment before that set the field's text directly.
  void type_search(const char* text) {
    search()->setText(QString::fromUtf8(text));
    settle();
  }
};

TEST_F(CommandsTest, ButtonsRunTheirCommandsAndListeners) {
  Workspace& w = build();
  record_commands({Command::NewBoard, Command::NewNote, Command::AddLink, Command::AddImages,
                   Command::ImportArchive});
  show(board::MainView::all_items());
  struct Case {
    const char* id;
    Command command;
  };
  for (const Case& c :
       {Case{"new-board", Command::NewBoard}, Case{"add-note", Command::NewNote},
        Case{"add-link", Command::AddLink}, Case{"add-images", Command::AddImages}}) {
    // Cleared for each button, so the comparison below fails if a click runs nothing, runs twice
    // or runs another button's command.
    calls.clear();
    element<QAbstractButton>(c.id)->click();
    EXPECT_EQ(calls, std::vector<std::string>{std::string(command_name(c.command))}) << c.id;
  }
  // So do the buttons of the board body's empty states.
  calls.clear();
  root->host().empty_state_action(EmptyStateAction::Import);
  root->host().empty_state_action(EmptyStateAction::NewBoard);
  EXPECT_EQ(calls, (std::vector<std::string>{"tessarine::ImportArchive", "tessarine::NewBoard"}));

  // These three are judged by the view they lead to, not by `calls`. The trash comes first because
  // All Items is already shown: clicking its segment straight away would change nothing and prove
  // nothing.
  element<QAbstractButton>("trash")->click();
  EXPECT_EQ(w.view_state().view(), board::MainView::trash());
  element<QAbstractButton>("seg-items")->click();
  EXPECT_EQ(w.view_state().view(), board::MainView::all_items());
  element<QAbstractButton>("seg-boards")->click();
  EXPECT_EQ(w.view_state().view(), board::MainView::boards());
}

TEST_F(CommandsTest, ViewCommandsSwitchAndResetTheView) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id a = note(b, "a");
  show(board::MainView::board_view(b));
  EXPECT_EQ(load_prefs(data_dir()).lastBoard, b) << "the shown board is remembered";
  // Selection, anchor, tag filter and scroll offset all get values other than their defaults, so
  // the checks after the switch can only pass if the switch reset them.
  w.selection().set({a});
  w.selection().set_anchor(a);
  w.view_state().set_tag_filter(board::TagFilter::untagged());
  root->board_body()->controller().set_grid_offset(300);

  EXPECT_TRUE(run(Command::ShowAllItems));
  EXPECT_EQ(w.view_state().view(), board::MainView::all_items());
  EXPECT_TRUE(w.selection().ids().empty());
  EXPECT_FALSE(w.selection().anchor());
  EXPECT_EQ(w.view_state().tag_filter(), board::TagFilter::all());
  EXPECT_EQ(root->board_body()->controller().grid_scroll().offset, 0);
  // All Items belongs to no board, so the board remembered above is forgotten on disk too.
  EXPECT_EQ(load_prefs(data_dir()).lastBoard, std::nullopt);
  // A widget has the keyboard focus only in an active window, so the focus is checked only where
  // the platform activated this one.
  EXPECT_TRUE(root->content()->hasFocus() || !window->isActiveWindow());

  // The same view again keeps the selection.
  w.selection().set({a});
  EXPECT_TRUE(run(Command::ShowAllItems));
  EXPECT_EQ(w.selection().ids(), std::vector<Id>{a});

  EXPECT_TRUE(run(Command::ShowTrash));
  EXPECT_EQ(w.view_state().view(), board::MainView::trash());
  EXPECT_TRUE(run(Command::ShowBoards));
  EXPECT_EQ(w.view_state().view(), board::MainView::boards());
}

TEST_F(CommandsTest, SwitchingViewsSavesTheOpenItemsEditsFirst) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id a = note(b, "before");
  show(board::MainView::board_view(b));
  // The spaces around the title are deliberate: saving trims them, and "  after  " arrives in the
  // library as "after".
  w.set_detail(new FakeDetail({a, "  after  ", "", "", ""}));
  EXPECT_TRUE(run(Command::ShowBoards));
  EXPECT_FALSE(w.detail());
  EXPECT_EQ(lib().item(a)->title, "after");
  // Adding boards and notes through the fixture leaves no undo step, so a step here comes from the
  // saved edit.
  ASSERT_FALSE(w.history().undo_stack().empty());
}

TEST_F(CommandsTest, EscapeClosesTheItemThenClearsTheSearchThenTheSelection) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id a = note(b, "before");
  show(board::MainView::board_view(b));
  type_search("bef");
  // Open item, search and selection are all present at once, so each press can be seen to take
  // away one layer and leave the later ones alone.
  w.selection().set({a});
  QPointer<DetailView> detail = new FakeDetail({a, "typed", "", "", ""});
  w.set_detail(detail);

  EXPECT_TRUE(run(Command::Escape));
  EXPECT_FALSE(w.detail()) << "only the item closes";
  EXPECT_EQ(lib().item(a)->title, "typed") << "its unsaved edits are saved, not dropped";
  EXPECT_EQ(w.view_state().search_text(), "bef");
  EXPECT_EQ(w.selection().ids(), std::vector<Id>{a});

  EXPECT_TRUE(run(Command::Escape));
  EXPECT_EQ(w.view_state().search_text(), "");
  EXPECT_EQ(search()->text(), "");

  // Selected afresh, so the third press has something to clear whatever the second one did to the
  // selection.
  w.selection().set({a});
  EXPECT_TRUE(run(Command::Escape));
  EXPECT_TRUE(w.selection().ids().empty());
}

TEST_F(CommandsTest, SelectAllTakesTheShownListOnly) {
  Workspace& w = build();
  const Id moods = board("Moods");
  const Id other = board("Other");
  const Id a = note(moods, "apple");
  const Id b = note(moods, "banana");
  const Id c = note(moods, "apricot");
  note(other, "avocado");
  w.library_changed();
  show(board::MainView::board_view(moods));

  EXPECT_TRUE(run(Command::SelectAll));
  ASSERT_TRUE(w.shown_list());
  // Compared in order: the selection follows the shown list. The set comparison after it checks
  // only which notes are in it.
  EXPECT_EQ(w.selection().ids(), w.shown_list()->ids);
  EXPECT_EQ(std::set<Id>(w.selection().ids().begin(), w.selection().ids().end()),
            (std::set<Id>{a, b, c}));

  // The search is applied at once, before the next frame.
  search()->setText("ap");
  // No settling between typing and the command. "ap" keeps apple and apricot and drops banana, so
  // a list still unfiltered would give three ids.
  EXPECT_TRUE(run(Command::SelectAll));
  EXPECT_EQ(std::set<Id>(w.selection().ids().begin(), w.selection().ids().end()),
            (std::set<Id>{a, c}));

  // The boards home and the trash show no items: the list of the board seen last is not
  // selected behind the user's back.
  search()->clear();
  for (board::MainView view : {board::MainView::boards(), board::MainView::trash()}) {
    show(view);
    EXPECT_TRUE(run(Command::SelectAll));
    EXPECT_TRUE(w.selection().ids().empty()) << int(view.kind);
  }
}

TEST_F(CommandsTest, EnterOpensTheFirstSelectedItem) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id first = note(b, "first");
  const Id second = note(b, "second");
  show(board::MainView::board_view(b));
  // Selected in the reverse of the order they were made, so "first" means first in the selection,
  // not in the board.
  w.selection().set({second, first});
  EXPECT_TRUE(run(Command::OpenSelection));
  w.selection().clear_ids();
  // With nothing selected the command still counts as handled but opens nothing, which is why the
  // log holds a single entry.
  EXPECT_TRUE(run(Command::OpenSelection));
  EXPECT_EQ(calls, std::vector<std::string>{"open " + second.str()});
}

TEST_F(CommandsTest, LayoutSwitchNeedsABoard) {
  Workspace& w = build();
  const Id b = board("Moods");
  note(b, "a");
  for (board::MainView view :
       {board::MainView::boards(), board::MainView::all_items(), board::MainView::trash()}) {
    show(view);
    // Handled even where it has no board to act on; the grid layout and the empty undo history
    // below show that nothing was changed.
    EXPECT_TRUE(run(Command::ToggleCanvas));
  }
  EXPECT_EQ(lib().board(b)->layout, BoardLayout::Grid);
  EXPECT_TRUE(w.history().undo_stack().empty());

  show(board::MainView::board_view(b));
  EXPECT_TRUE(run(Command::ToggleCanvas));
  EXPECT_EQ(lib().board(b)->layout, BoardLayout::Canvas);
  ASSERT_EQ(w.history().undo_stack().size(), 1u);
  EXPECT_EQ(w.history().undo_stack().back().label, ui_text(TextId::LabelChangeLayout));
  EXPECT_TRUE(run(Command::ToggleCanvas));
  EXPECT_EQ(lib().board(b)->layout, BoardLayout::Grid);
}

TEST_F(CommandsTest, ZoomCommandsStepTheGridZoom) {
  Workspace& w = build();
  show(board::MainView::all_items());
  // Steps are measured from the starting zoom: one in and two out end one step of 0.15 below it.
  const float start = w.prefs().zoom;
  EXPECT_TRUE(run(Command::ZoomIn));
  EXPECT_FLOAT_EQ(w.prefs().zoom, start + 0.15f);
  EXPECT_TRUE(run(Command::ZoomOut));
  EXPECT_TRUE(run(Command::ZoomOut));
  EXPECT_FLOAT_EQ(w.prefs().zoom, start - 0.15f);
  EXPECT_FLOAT_EQ(load_prefs(data_dir()).zoom, w.prefs().zoom);
}

TEST_F(CommandsTest, UndoKeysActOnTheLibraryOnlyWhileTheContentHasTheFocus) {
  Workspace& w = build();
  const Id b = board("Moods");
  const Id a = note(b, "one");
  edit_title(a, "two");
  settle();

  search()->setFocus();
  // False means the key was not taken, which leaves it to the focused field; the title staying
  // "two" confirms the library was not undone.
  EXPECT_FALSE(dispatcher->handle_key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z")))
      << "the search field keeps Ctrl+Z for its text";
  EXPECT_EQ(lib().item(a)->title, "two");

  ws->focus_content();
  EXPECT_TRUE(dispatcher->handle_key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z")));
  EXPECT_EQ(lib().item(a)->title, "one");
  EXPECT_TRUE(dispatcher->handle_key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier,
                                     QStringLiteral("Z")));
  EXPECT_EQ(lib().item(a)->title, "two");
  // The Edit menu's Undo while the content has the focus.
  EXPECT_TRUE(run(Command::InputUndo));
  EXPECT_EQ(lib().item(a)->title, "one");
  EXPECT_TRUE(run(Command::InputRedo));
  EXPECT_EQ(lib().item(a)->title, "two");
  (void)w;
}

TEST_F(CommandsTest, FocusSearchMovesTheFocusWithoutChangingTheText) {
  build();
  window->activateWindow();
  // Setting the text does not move the focus, so the focus found below is the command's doing.
  type_search("moods");
  EXPECT_TRUE(run(Command::FocusSearch));
  EXPECT_EQ(QApplication::focusWidget(), search());
  EXPECT_EQ(search()->text(), "moods");
}

TEST_F(CommandsTest, CloseWindowClosesIt) {
  build();
  // Without this, a window that was never shown would pass the last check.
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(run(Command::CloseWindow));
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
