/*
 * Presses real keys in a small window and checks which command handlers run. The focused widget
 * gives the path, the keymap offers its matches from best to worst, and the first one with a
 * handler on that path or on the application runs. Handlers append to a shared list, which tests
 * clear before the presses they check. Keys that find no handler, or that belong to a text input,
 * must reach the widget as ordinary input.
 */
#include "commands/dispatcher.hpp"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "commands/default_bindings.hpp"
#include "commands/key_context.hpp"
#include "key_window.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// Registers one set of commands on both the grid and the root and another on the detail view.
// Because the grid and the root share commands, a dispatch that ran on past the first handler
// would show up as two entries in `ran`. FormatBold gets no handler on purpose.
struct Window : test::KeyWindow {
  Window() {
    for (Command c : {Command::ExportBoard, Command::ZoomIn, Command::ZoomOut,
                      Command::DeleteSelection, Command::UndoChange, Command::InputUndo}) {
      handle(grid, c);
      handle(root.get(), c);
    }
    for (Command c : {Command::FormatCode, Command::FormatBullets, Command::FormatNumbers,
                      Command::FormatChecklist, Command::Escape, Command::UndoChange}) {
      handle(detail, c);
    }
    dispatcher->on_app(Command::Quit, [this] { ran.push_back(Command::Quit); });
    show();
  }

  // Focus only arrives once the window is active, so events are processed and the result is
  // checked. A failed ASSERT leaves just this helper, and the calling test goes on.
  void focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
};

}  // namespace

TEST(Dispatcher, KeysResolveByFocusAndOnlyHandledKeysAreConsumed) {
  Window w;
  // Control in these cases stands for the bindings' cmd. With Shift held, Qt reports the symbol
  // and not the digit, so an asterisk has to match "shift-cmd-8". Plus has to match "cmd-+"
  // whether it comes with Shift or from the keypad.
  struct Case {
    const char* what;
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<Command> expected;
  } cases[] = {
      {"ctrl+e in the note editor", w.note, Qt::Key_E, Qt::ControlModifier, {Command::FormatCode}},
      {"ctrl+e in the grid", w.grid, Qt::Key_E, Qt::ControlModifier, {Command::ExportBoard}},
      {"ctrl+shift+8 arrives as asterisk",
       w.note,
       Qt::Key_Asterisk,
       Qt::ControlModifier | Qt::ShiftModifier,
       {Command::FormatBullets}},
      {"ctrl+shift+7",
       w.note,
       Qt::Key_Ampersand,
       Qt::ControlModifier | Qt::ShiftModifier,
       {Command::FormatNumbers}},
      {"ctrl+shift+9",
       w.note,
       Qt::Key_ParenLeft,
       Qt::ControlModifier | Qt::ShiftModifier,
       {Command::FormatChecklist}},
      {"ctrl+=", w.grid, Qt::Key_Equal, Qt::ControlModifier, {Command::ZoomIn}},
      {"ctrl+shift+= gives plus",
       w.grid,
       Qt::Key_Plus,
       Qt::ControlModifier | Qt::ShiftModifier,
       {Command::ZoomIn}},
      {"keypad plus",
       w.grid,
       Qt::Key_Plus,
       Qt::ControlModifier | Qt::KeypadModifier,
       {Command::ZoomIn}},
      {"ctrl+-", w.grid, Qt::Key_Minus, Qt::ControlModifier, {Command::ZoomOut}},
      {"backspace in the grid",
       w.grid,
       Qt::Key_Backspace,
       Qt::NoModifier,
       {Command::DeleteSelection}},
      {"backspace in the detail's field edits text",
       w.title,
       Qt::Key_Backspace,
       Qt::NoModifier,
       {}},
      {"escape in a detail field closes",
       w.title,
       Qt::Key_Escape,
       Qt::NoModifier,
       {Command::Escape}},
      {"ctrl+q anywhere", w.title, Qt::Key_Q, Qt::ControlModifier, {Command::Quit}},
      {"ctrl+b without a handler passes", w.note, Qt::Key_B, Qt::ControlModifier, {}},
  };
  for (const auto& c : cases) {
    w.ran.clear();
    w.focus(c.focus);
    QTest::keyClick(c.focus, c.key, c.mods);
    // Compares the whole list, so a second command run by the same key fails as well. An empty
    // list means the key was left to the widget.
    EXPECT_EQ(w.ran, c.expected) << c.what;
  }
}

TEST(Dispatcher, TextFieldsKeepTheirEditingKeys) {
  Window w;
  w.focus(w.note);
  QTest::keyClicks(w.note, "abc");
  QTest::keyClick(w.note, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(w.ran.empty()) << "ctrl+z undid the typing, not a library change";
  // The document merges letters typed in a row into one undo step, so a single Ctrl+Z removes all
  // three. The detail view and the root both handle UndoChange, yet neither ran.
  EXPECT_EQ(w.note->toPlainText(), "");

  w.ran.clear();
  w.focus(w.title);
  QTest::keyClicks(w.title, "hello");
  QTest::keyClick(w.title, Qt::Key_Backspace);
  QTest::keyClick(w.title, Qt::Key_Left);
  EXPECT_EQ(w.title->text(), "hell");
  // Backspace leaves the cursor at 4, after "hell", and Left moves it to 3, so both keys reached
  // the field.
  EXPECT_EQ(w.title->cursorPosition(), 3);
  EXPECT_TRUE(w.ran.empty());
}

TEST(Dispatcher, CommandsBubbleFromTheFocusToTheApplication) {
  Window w;
  w.focus(w.grid);
  EXPECT_TRUE(w.dispatcher->dispatch(Command::ZoomIn));
  EXPECT_FALSE(w.dispatcher->dispatch(Command::FormatBold)) << "no handler on the path";
  // Quit is handled by the application and not by a widget, so it is available from any focus.
  EXPECT_TRUE(w.dispatcher->is_available(Command::Quit));
  EXPECT_FALSE(w.dispatcher->is_available(Command::FormatCode)) << "the detail is not on the path";

  // The kit's input commands act on a focused text input, and reach the content otherwise.
  w.focus(w.title);
  // setText() also clears the field's undo history, so the cut is the only step that the undo
  // below can take back.
  w.title->setText("abc");
  w.title->selectAll();
  EXPECT_TRUE(w.dispatcher->dispatch(Command::InputCut));
  EXPECT_EQ(w.title->text(), "");
  EXPECT_TRUE(w.dispatcher->dispatch(Command::InputUndo));
  EXPECT_EQ(w.title->text(), "abc");
  w.ran.clear();
  w.focus(w.grid);
  EXPECT_TRUE(w.dispatcher->dispatch(Command::InputUndo));
  // The same command that undid the cut in the field now runs the grid's handler, because no text
  // input has the focus.
  EXPECT_EQ(w.ran, std::vector<Command>{Command::InputUndo});

  // A handler dies with its element; the next one up the path takes over.
  w.ran.clear();
  delete w.grid;
  // Deleting a child widget also removes it from its parent, so the root will not delete it again.
  // Clearing the pointer keeps later code from using it.
  w.grid = nullptr;
  // The deleted grid held the focus, so the root takes it to give the next dispatch a path to
  // start from.
  w.root->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(w.dispatcher->dispatch(Command::ZoomOut));
  EXPECT_EQ(w.ran, std::vector<Command>{Command::ZoomOut});
}

TEST(Dispatcher, FallsBackToTheNextBindingWhenTheBestHasNoHandler) {
  Window w;
  // Without the detail view's handler, ctrl+e in the note editor reaches the export.
  w.dispatcher->off(w.detail, Command::FormatCode);
  w.ran.clear();
  w.focus(w.note);
  // FormatCode is still the best match but has nobody to run it, so the next match, the
  // workspace's export, runs through the root's handler.
  QTest::keyClick(w.note, Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(w.ran, std::vector<Command>{Command::ExportBoard});
}
