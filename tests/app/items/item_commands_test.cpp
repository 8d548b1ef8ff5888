// The item commands through the workspace: trash, move, copy, duplicate, and their handlers.

#include "items/item_commands.hpp"

#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "commands/default_bindings.hpp"
#include "commands/dispatcher.hpp"
#include "commands/key_context.hpp"
#include "main_window/adding_commands.hpp"
#include "platform/clipboard.hpp"
#include "support/adding_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;

namespace {

// A detail view without input fields: it reports the item_id set on it together with four empty
// texts. Whatever saves the open item therefore sees a cleared title.
class FakeDetail : public DetailView {
 public:
  detail::DetailEdits read_detail_inputs() const override { return {item_id, "", "", "", ""}; }
};

// Returns the first text entry on the clipboard. An unreadable clipboard and one without text both
// give nullopt, so a comparison with the expected text simply fails.
std::optional<std::string> clipboard_text() {
  auto content = platform::read_from_clipboard();
  if (!content) return std::nullopt;
  for (const auto& entry : content->entries)
    if (auto* text = std::get_if<clipboard::ClipboardText>(&entry)) return text->text;
  return std::nullopt;
}

}  // namespace

TEST_F(AddingTest, TrashingSaysHowManyWentAndHowToUndo) {
  start();
  const Id b = board("B");
  const Id one = note(b, "one"), two = note(b, "two"), three = note(b, "three"),
           four = note(b, "4");
  ws->selection().set({one, two});
  auto* detail = new FakeDetail;
  detail->item_id = one;
  ws->set_detail(detail);

  // One id gives the wording without a number, and three give "Moved 3 items". The first call also
  // has to deal with the open detail view, which shows the same item.
  move_to_trash(*ws, {one});
  move_to_trash(*ws, {two, three, four});
  EXPECT_EQ(toast_texts(ToastKind::Info),
            (std::vector<std::string>{"Moved to Trash. Ctrl+Z to undo",
                                      "Moved 3 items to Trash. Ctrl+Z to undo"}));
  EXPECT_TRUE(ws->selection().ids().empty());
  EXPECT_FALSE(ws->detail());
  EXPECT_TRUE(lib().item(three)->in_trash());
  // The open item's typed texts (its title cleared) were saved before it went.
  EXPECT_EQ(lib().item(one)->title, "");
  // Saving the typed texts is an undo step of its own and comes before the move to trash. One undo
  // then takes back only the latest step: item three returns while item one stays in the trash.
  EXPECT_EQ(labels(), (std::vector<std::string>{"Edit", "Move to Trash", "Move to Trash"}));
  ws->undo_change();
  EXPECT_FALSE(lib().item(three)->in_trash());
  EXPECT_TRUE(lib().item(one)->in_trash());

  // An unknown id ends in an error toast and not in an exception.
  move_to_trash(*ws, {Id::random()});
  EXPECT_EQ(toast_texts(ToastKind::Error), (std::vector<std::string>{"item not found"}));
}

TEST_F(AddingTest, MovingCountsEveryIdGivenAndNamesTheBoard) {
  start();
  const Id a = board("A"), b = board("Target");
  const Id moving = note(a, "m"), staying = note(b, "s");
  ws->selection().set({moving, staying});
  // The item called staying is on the target board already, yet it counts: two ids give "Moved 2
  // items" although only one changes its board.
  move_to_board(*ws, {moving, staying}, b);
  EXPECT_EQ(toast_texts(ToastKind::Info), (std::vector<std::string>{"Moved 2 items to Target"}));
  EXPECT_EQ(lib().item(moving)->board, b);
  EXPECT_TRUE(ws->selection().ids().empty());
  EXPECT_EQ(labels(), (std::vector<std::string>{"Move to Board"}));
  ws->undo_change();
  EXPECT_EQ(lib().item(moving)->board, a);

  // With an unknown board the message is about the board, even though the item exists.
  move_to_board(*ws, {moving}, Id::random());
  EXPECT_EQ(toast_texts(ToastKind::Error), (std::vector<std::string>{"board not found"}));
}

TEST_F(AddingTest, CopyTakesTheOpenedItemElseTheSelection) {
  start();
  const Id b = board("B");
  const Id plan = note(b, "  Plan ", "x"), link = bookmark(b, "", "https://example.com/");
  // The random id matches no item and is left out of both the copied text and the count, hence
  // "Copied 2 items" for three selected ids.
  ws->selection().set({plan, link, Id::random()});
  copy_items(*ws);
  // The title loses its outer spaces, and a blank line separates title from body and one item from
  // the next. The bookmark has no title, so only its address is copied.
  EXPECT_EQ(clipboard_text(), "Plan\n\nx\n\nhttps://example.com/");

  auto* detail = new FakeDetail;
  detail->item_id = link;
  ws->set_detail(detail);
  // The selection still holds the plan and the link, but the open item goes first, so only the
  // link's address is copied.
  copy_items(*ws);
  EXPECT_EQ(clipboard_text(), "https://example.com/");
  EXPECT_EQ(toast_texts(ToastKind::Info), (std::vector<std::string>{"Copied 2 items", "Copied"}));
  // Copying changes nothing in the library and must leave no undo step.
  EXPECT_TRUE(ws->history().undo_stack().empty());

  // The detail has to go first; while it is open, the selection would not be looked at.
  ws->take_detail();
  ws->selection().set({Id::random()});
  copy_items(*ws);
  EXPECT_EQ(toasts().size(), 2u) << "nothing to copy says nothing";
}

TEST_F(AddingTest, DuplicateIsOneStepAndKeepsTheSelection) {
  start();
  const Id b = board("B");
  const Id n = note(b, "Sunset");
  ws->selection().set({n});
  duplicate_items(*ws, n);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Duplicate"}));
  // The selection stays on the original and does not move to the new copy.
  EXPECT_EQ(ws->selection().ids(), (std::vector<Id>{n}));
  EXPECT_EQ(lib().items.size(), 2u);
  duplicate_items(*ws, Id::random());
  EXPECT_EQ(toast_texts(ToastKind::Error), (std::vector<std::string>{"item not found"}));
}

TEST_F(AddingTest, TheContentsCommandsActOnlyWhileTheContentHasTheFocus) {
  start();
  const Id b = board("B");
  ws->view_state().set_view(board::MainView::board_view(b));
  const Id n = note(b, "", "n");
  Keymap keymap;
  keymap.add(input_key_bindings());
  keymap.add(app_key_bindings());
  Dispatcher dispatcher(keymap);
  auto* root = new QWidget(window.get());
  // The search field lies only within "Workspace", while the content adds "Grid" inside it. Moving
  // the focus between the two is what turns the content's commands on and off below.
  declare_key_context(root, "Workspace");
  auto* content = new QWidget(root);
  // A plain QWidget accepts no focus by default, so without this the later setFocus on it would
  // have no effect.
  content->setFocusPolicy(Qt::StrongFocus);
  declare_key_context(content, "Grid");
  auto* search = new QLineEdit(root);
  auto* layout = new QVBoxLayout(root);
  layout->addWidget(search);
  layout->addWidget(content);
  window->setCentralWidget(root);
  install_adding_commands(dispatcher, *ws);
  window->show();
  window->activateWindow();
  // Stops the test here if the window does not become active, because the focus checks that follow
  // depend on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  // In the search field the menu's Delete leaves the selection alone.
  search->setFocus();
  QApplication::processEvents();
  ws->selection().set({n});
  dispatcher.dispatch(Command::DeleteSelection);
  EXPECT_FALSE(lib().item(n)->in_trash());

  content->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(dispatcher.dispatch(Command::CopySelection));
  EXPECT_EQ(clipboard_text(), "n");
  EXPECT_TRUE(dispatcher.dispatch(Command::Paste));
  EXPECT_EQ(labels(), (std::vector<std::string>{"Paste"}));
  // A paste has happened in between, so the selection is set again to make sure that the delete is
  // aimed at n.
  ws->selection().set({n});
  EXPECT_TRUE(dispatcher.dispatch(Command::DeleteSelection));
  EXPECT_TRUE(lib().item(n)->in_trash());
  search->setFocus();
  QApplication::processEvents();
  // Unlike delete, a new note works from the search field too, and the note is opened at once.
  EXPECT_TRUE(dispatcher.dispatch(Command::NewNote));
  EXPECT_EQ(opened.size(), 1u);

  // A card's menu asked for opens: the adding commands answer the request.
  emit ws->item_menu_requested(n, "card-" + n.str(), window->mapToGlobal(QPoint(10, 10)));
  // The menu must open without waiting for a choice: the emit has returned while it is still up,
  // and it is found as a descendant of the window. A call that waited would hold the test here.
  QMenu* menu = window->findChild<QMenu*>();
  EXPECT_TRUE(menu);
  if (menu) menu->close();
}
