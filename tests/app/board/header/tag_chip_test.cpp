// A tag chip's menu and what it does (rename, colour, delete, each one undoable step), and cards
// dropped on a chip: the chip's look while they are over it, the tag toggled on them as one step.

#include <QContextMenuEvent>

#include "board/header/tag_chip_menu.hpp"
#include "header_fixture.hpp"
#include "i18n/current_language.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

// Drives the tag chips with the events a user would cause and reads the outcome back from the
// library, the undo history, the view state and the chips themselves. A test builds the window,
// makes a board with tags, shows it, then goes through choose() for the menu or drop_on() for
// dragged cards. Those helpers end in settle(), so the checks after them see a window that has
// caught up. Chips and tags are looked up by id on each call, because an edit can remove them.
class TagChipTest : public HeaderTest {
 protected:
  FilterRow* row() const { return header()->filter_row(); }

  TagChips* chips() const { return row()->tag_chips(); }
  const TagChips::Chip* chip_of(const Id& t) const { return chips()->chip(t); }
  // The middle of the tag's chip, on the screen.
  QPoint global_of(const Id& t) const {
    // A missing chip fails the test here and gives a null point, so the caller carries on without
    // dereferencing null.
    const TagChips::Chip* chip = chip_of(t);
    EXPECT_TRUE(chip);
    return chip ? chips()->mapToGlobal(chip->rect.center()) : QPoint();
  }

  // A secondary click at `local` on `w`, as the platform delivers it.
  QMenu* open_menu(QWidget* w, QPoint local) {
    // The event carries the same point twice, in the widget's and in screen coordinates.
    // sendEvent() delivers it before returning; settle() then runs before the row is asked for its
    // menu, which is null if none opened.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
    settle();
    return row()->tag_menu();
  }
  // The chips share one widget, so the event goes to chips() and only the point, the middle of the
  // chip's rectangle, says which tag is meant.
  QMenu* open_menu(const Id& t) {
    const TagChips::Chip* chip = chip_of(t);
    EXPECT_TRUE(chip);
    return chip ? open_menu(chips(), chip->rect.center()) : nullptr;
  }
  QMenu* open_menu(FilterChip* chip) { return open_menu(chip, chip->rect().center()); }

  // Finds the entry by object name, so it works whatever language the texts are in. A failed
  // ASSERT leaves only this helper and the calling test runs on, so callers check the outcome
  // themselves.
  void choose(const Id& t, const char* entry) {
    QMenu* menu = open_menu(t);
    ASSERT_TRUE(menu);
    auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_TRUE(action) << entry;
    // trigger() runs the action without a click and does not close the menu, hence the close()
    // after it.
    action->trigger();
    menu->close();
    settle();
  }

  // Null means the board has no such tag. The board itself must exist, since it is dereferenced
  // unchecked. The pointer leads into the board's own list, so ask again after an edit instead of
  // keeping it.
  const Tag* tag_of(const Id& b, const Id& t) {
    for (const Tag& tag : lib().board(b)->tags)
      if (tag.id == t) return &tag;
    return nullptr;
  }

  // Returns a copy, so a list taken before an undo or redo can still be compared afterwards.
  std::vector<Id> tags_of(const Id& item) { return lib().item(item)->tagIds; }

  size_t steps() const { return ws->history().undo_stack().size(); }
  std::string last_label() const {
    const auto& stack = ws->history().undo_stack();
    return stack.empty() ? std::string() : stack.back().label;
  }

  // Goes through the two calls of a real drop in their order: the chip must first accept the drag
  // at that point, then it receives the cards at the same point.
  void drop_on(const Id& t, std::vector<Id> ids) {
    const board::ItemDrag drag{std::move(ids), nullptr};
    ASSERT_TRUE(chips()->item_drag_over(drag, global_of(t)));
    chips()->item_dropped(drag, global_of(t));
    settle();
  }

  // The chips hold the id of the tag being hovered, or nothing; with nothing held this is false
  // for every tag.
  bool drag_over(const Id& t) const { return chips()->drag_over() == t; }
};

TEST_F(TagChipTest, MenuEntriesInOrderWithTheirIds) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  show(board::MainView::board_view(b));

  QMenu* menu = open_menu(t);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->objectName().toStdString(), "context-menu-tag-" + t.str());
  std::vector<std::string> texts;
  // Separators are written as "---" so that their places are compared along with the texts. That
  // puts the heading at index 2: Rename… is 0 and the first separator 1.
  for (QAction* a : menu->actions())
    texts.push_back(a->isSeparator() ? "---" : a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"Rename…", "---", "Colour", "#E8C547", "#D4A5E8",
                                             "#5BC0EB", "#9BC53D", "#FA7268", "#F4A261", "#76C6BB",
                                             "#B392F0", "---", "Delete Tag"}));
  EXPECT_FALSE(menu->actions()[2]->isEnabled());  // the heading cannot be chosen
  for (std::string_view color : edits::TAG_COLORS) {
    // The object name uses the colour as stored, without the "#" that the entry's text shows. The
    // length is passed because a string_view need not end in a zero byte.
    auto* entry = menu->findChild<QAction*>(
        QStringLiteral("tag-color-") + QString::fromLatin1(color.data(), qsizetype(color.size())));
    ASSERT_TRUE(entry) << color;
    EXPECT_FALSE(entry->icon().isNull());
    EXPECT_FALSE(entry->isCheckable());  // the current colour is not marked
  }
  EXPECT_TRUE(menu->findChild<QAction*>("rename-tag"));
  EXPECT_TRUE(menu->findChild<QAction*>("delete-tag"));
  // Closed before the next checks: open_menu() returns whatever menu the row holds, so one left
  // open could be taken for a menu of All or Untagged.
  menu->close();

  // All and Untagged have no menu.
  EXPECT_EQ(open_menu(row()->any_chip()), nullptr);
  EXPECT_EQ(open_menu(row()->untagged_chip()), nullptr);
}

TEST_F(TagChipTest, MenuTextsFollowTheLanguage) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  show(board::MainView::board_view(b));
  // The language is shared by the whole process. The destructor puts English back even when an
  // ASSERT leaves the test early, so later tests do not read German texts.
  struct BackToEnglish {
    ~BackToEnglish() { app::internal::store_current_language(Language::English); }
  } back_to_english;
  // Switched after the board is shown and without notify(), so the German texts have to come from
  // the opening of the menu.
  app::internal::store_current_language(Language::German);
  QMenu* menu = open_menu(t);
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->findChild<QAction*>("delete-tag")->text(), "Tag löschen");
  EXPECT_EQ(menu->findChild<QAction*>("rename-tag")->text(), "Umbenennen …");
  menu->close();
}

// Each edit of the menu is one "Change" step; undo brings back the board and every item as they
// were, redo makes the change again.
TEST_F(TagChipTest, EachMenuEditIsOneUndoableStep) {
  struct Case {
    const char* name;
    const char* entry;  // the menu entry chosen
  };
  const Case cases[] = {
      {"rename", "rename-tag"},
      {"colour", "tag-color-76C6BB"},
      {"delete", "delete-tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    const Id b = board("Pets");
    const Id other = board("Other");
    const Id t = tag(b, "fluffy", 1.0);
    const Id keep = tag(b, "kept", 2.0);
    // The three items cover the places a deletion must reach: the board shown, another board and
    // the trash.
    const Id here = note(b, "here"), there = note(other, "there"), trashed = note(b, "trashed");
    // The two tags stand in a different order on `here` and on `trashed`, so undo has to bring
    // back each tag's position and not just the fact that it was there.
    give_tags(here, {t, keep});
    give_tags(there, {t});
    give_tags(trashed, {keep, t});
    put_in_trash(trashed, 1000);
    ws->library_changed();
    show(board::MainView::board_view(b));
    // A copy of the whole board, so that the comparison after undo covers the order and colours of
    // the tags as well as their names.
    const Board board_before = *lib().board(b);
    // Counted after the setup, so only steps made by the menu edit are measured.
    const size_t before = steps();

    choose(t, c.entry);
    // Renaming has a second stage: the entry only opens a dialog, and the edit is made when that
    // is confirmed. Colour and delete are done once choose() returns.
    if (std::string(c.name) == "rename") {
      InputDialog* dialog = open_dialog();
      ASSERT_TRUE(dialog);
      EXPECT_EQ(dialog->windowTitle(), "Rename Tag");
      EXPECT_EQ(dialog->input()->text(), "fluffy");
      EXPECT_EQ(dialog->input()->placeholderText(), "Tag name");
      // The blanks around the word are there to be trimmed; the title is expected to be "soft".
      dialog->input()->setText("  soft ");
      dialog->confirm();
      settle();
    }
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "Change");
    // The state after the edit is kept so that redo can be held against it, whichever of the three
    // edits was made.
    const Board board_after = *lib().board(b);
    const std::vector<Id> here_after = tags_of(here);
    if (std::string(c.name) == "rename") {
      EXPECT_EQ(tag_of(b, t)->title, "soft");
      EXPECT_EQ(chip_of(t)->label(), "soft");
    } else if (std::string(c.name) == "colour") {
      EXPECT_EQ(tag_of(b, t)->color, "76C6BB");
      ASSERT_TRUE(chip_of(t)->dot());
      const QColor dot = chip_of(t)->dot()->toRgb();
      // The three channel differences may add up to 3, which leaves room for rounding in a colour
      // conversion. The target is 118, 198, 187, so a dot of 119, 197, 188 still passes and one
      // that is 4 off in red alone does not.
      EXPECT_LE(
          std::abs(dot.red() - 0x76) + std::abs(dot.green() - 0xC6) + std::abs(dot.blue() - 0xBB),
          3);
    } else {
      EXPECT_EQ(tag_of(b, t), nullptr);
      EXPECT_EQ(chip_of(t), nullptr);
      // Only the deleted tag goes: `kept` stays where it was, and the item that had no other tag
      // ends with an empty list.
      EXPECT_EQ(tags_of(here), std::vector<Id>{keep});
      EXPECT_EQ(tags_of(there), std::vector<Id>{});
      EXPECT_EQ(tags_of(trashed), std::vector<Id>{keep});
    }

    ASSERT_TRUE(ws->history().undo());
    settle();
    EXPECT_EQ(*lib().board(b), board_before);
    EXPECT_EQ(tags_of(here), (std::vector<Id>{t, keep}));
    EXPECT_EQ(tags_of(there), std::vector<Id>{t});
    EXPECT_EQ(tags_of(trashed), (std::vector<Id>{keep, t}));
    // The chip was gone after a deletion, so it is looked up again and checked before its label is
    // read.
    ASSERT_TRUE(chip_of(t));
    EXPECT_EQ(chip_of(t)->label(), "fluffy");

    ASSERT_TRUE(ws->history().redo());
    settle();
    EXPECT_EQ(*lib().board(b), board_after);
    EXPECT_EQ(tags_of(here), here_after);
    for (const ToastRecord& shown : toasts()) EXPECT_NE(shown.kind, ToastKind::Error);
  }
}

// A title of blanks and a tab is nothing once trimmed. Confirming it has to leave the board equal
// and the history without a new step, or undo would have a step that does nothing.
TEST_F(TagChipTest, RenameToBlanksChangesNothing) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  show(board::MainView::board_view(b));
  const Board before = *lib().board(b);
  const size_t steps_before = steps();
  choose(t, "rename-tag");
  InputDialog* dialog = open_dialog();
  ASSERT_TRUE(dialog);
  dialog->input()->setText(" \t ");
  dialog->confirm();
  settle();
  EXPECT_EQ(*lib().board(b), before);
  EXPECT_EQ(steps(), steps_before);
}

// Items that cannot be written: the notice names the failure, and the step holds what changed
// before it, so undo brings the tag back on the board.
TEST_F(TagChipTest, FailedWriteShowsAnErrorAndKeepsItsStep) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  const Id a = note(b, "a");
  give_tags(a, {t});
  ws->library_changed();
  show(board::MainView::board_view(b));
  // A file where the items folder belongs: no item of the board can be written (permission
  // bits would not stop a test run as root).
  fs::remove_all(store::items_dir(lib().root, b));
  // The folder has to be removed first, since a file cannot take the name of a folder that is
  // still there.
  test::write_file(store::items_dir(lib().root, b), "not a folder");

  choose(t, "delete-tag");
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().kind, ToastKind::Error);
  EXPECT_NE(toasts().back().message.find("items"), std::string::npos) << toasts().back().message;
  // The board was written before the items failed, so the two disagree here: the tag has left the
  // board while the item still lists its id.
  EXPECT_EQ(tag_of(b, t), nullptr);
  EXPECT_EQ(tags_of(a), std::vector<Id>{t});
  EXPECT_EQ(last_label(), "Change");

  // The items folder is still blocked at this point, yet undo has to succeed and put the tag back
  // on the board.
  ASSERT_TRUE(ws->history().undo());
  settle();
  ASSERT_TRUE(tag_of(b, t));
  EXPECT_EQ(tag_of(b, t)->title, "fluffy");
}

TEST_F(TagChipTest, DeletingTheChosenTagTurnsTheFilterBackToAll) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  show(board::MainView::board_view(b));
  QTest::mouseClick(chips(), Qt::LeftButton, {}, chip_of(t)->rect.center());
  settle();
  // An ASSERT, because the check at the end proves nothing unless the filter was really on this
  // tag before the deletion.
  ASSERT_EQ(ws->view_state().tag_filter(), board::TagFilter::tag_filter(t));
  choose(t, "delete-tag");
  // Without this reset the filter would go on naming a tag that the board no longer has.
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
  EXPECT_TRUE(row()->any_chip()->selected());
}

TEST_F(TagChipTest, DroppedCardsToggleTheTagAsOneStep) {
  struct Case {
    const char* name;
    std::vector<bool> carry;  // which of the three cards carry the tag before the drop
    std::vector<bool> after;
  };
  // One card without the tag is enough to make the drop add it; it is taken off only when all
  // cards carry it. With {true, false, true} the second card gains the tag and the others keep
  // their single copy, which the exact lists below confirm.
  const Case cases[] = {
      {"all carry it: it comes off all", {true, true, true}, {false, false, false}},
      {"one lacks it: only that one gets it", {true, false, true}, {true, true, true}},
      {"none carries it", {false, false, false}, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    const Id b = board("Pets");
    const Id t = tag(b, "fluffy", 1.0);
    const Id keep = tag(b, "kept", 2.0);
    std::vector<Id> cards;
    for (int i = 0; i < 3; ++i) {
      cards.push_back(note(b, "card"));
      give_tags(cards.back(), c.carry[i] ? std::vector<Id>{keep, t} : std::vector<Id>{keep});
    }
    ws->library_changed();
    show(board::MainView::board_view(b));
    // Only the first of the three dropped cards is selected. The drop has to act on the cards in
    // the drag, not on the selection, and leave the selection as it was.
    ws->selection().set({cards[0]});
    const std::vector<Id> selected = ws->selection().ids();
    const size_t before = steps();

    drop_on(t, cards);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "Tag");
    for (int i = 0; i < 3; ++i) {
      const std::vector<Id> want = c.after[i] ? std::vector<Id>{keep, t} : std::vector<Id>{keep};
      EXPECT_EQ(tags_of(cards[i]), want) << i;
    }
    EXPECT_EQ(ws->selection().ids(), selected);
    EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
    // The drop itself has to put the highlight out, as item_drag_left() is not called after it.
    EXPECT_FALSE(drag_over(t));
    ASSERT_TRUE(ws->history().undo());
    // Counts are enough here: a card that carried the tag has it and `kept`, so 2, and the others
    // have `kept` alone, so 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tags_of(cards[i]).size(), c.carry[i] ? 2u : 1u) << i;
  }
}

// Cards passing over a chip light it up and change nothing; only tag chips take them.
TEST_F(TagChipTest, DragOverLooksAndPassingOverChangesNothing) {
  build();
  const Id b = board("Pets");
  const Id t = tag(b, "fluffy", 1.0);
  const Id a = note(b, "a");
  show(board::MainView::board_view(b));
  const TagChips::Chip* chip = chip_of(t);
  ASSERT_TRUE(chip);
  // A copy of the rectangle, so that the three pictures below cover the same pixels and can be
  // compared.
  const QRect rect = chip->rect;
  const board::ItemDrag drag{{a}, nullptr};

  EXPECT_FALSE(drag_over(t));
  const QImage plain = chips()->grab(rect).toImage();
  EXPECT_TRUE(chips()->item_drag_over(drag, global_of(t)));
  EXPECT_TRUE(drag_over(t));
  EXPECT_NE(chips()->grab(rect).toImage(), plain);  // drawn in the accent look
  chips()->item_drag_left();
  EXPECT_FALSE(drag_over(t));
  EXPECT_EQ(chips()->grab(rect).toImage(), plain);
  // Beside the chips nothing takes them.
  EXPECT_FALSE(chips()->item_drag_over(drag, chips()->mapToGlobal(QPoint(rect.right() + 2, 1))));
  // Moving on to a place between chips has to clear the highlight as leaving does, or the last
  // chip would stay lit.
  EXPECT_FALSE(chips()->drag_over());
  // Lets any work still waiting run first, so that a late change would be caught by the two checks
  // below.
  settle();
  EXPECT_TRUE(ws->history().undo_stack().empty());
  EXPECT_TRUE(tags_of(a).empty());

  for (FilterChip* other : {row()->any_chip(), row()->untagged_chip()})
    EXPECT_FALSE(other->item_drag_over(drag, other->mapToGlobal(other->rect().center())));
}

// A card dragged with the mouse from the rows or from the canvas onto a chip: the chip under
// the pointer takes it, and nothing else happens to the card.
TEST_F(TagChipTest, CardsDraggedFromRowsOrCanvasOntoAChipTakeItsTag) {
  for (const bool canvas : {false, true}) {
    SCOPED_TRACE(canvas ? "canvas" : "rows");
    build();
    const Id b = canvas ? canvas_board("Pets") : board("Pets");
    const Id t = tag(b, "fluffy", 1.0);
    const Id a = note(b, "a");
    if (canvas) {
      // A card on the canvas needs a place there. The item is saved to disk and also replaced in
      // memory, so that the two agree when library_changed() is called.
      Item placed = *lib().item(a);
      placed.canvas = CanvasRect{0, 0, 240, 160, 1};
      ASSERT_TRUE(store::save_item(lib(), placed));
      lib().items.insert_or_assign(a, Cow<Item>(placed));
    }
    ws->library_changed();
    show(board::MainView::board_view(b));
    // A copy from before the drag, to show at the end that the card was neither moved on the
    // canvas nor put in another order.
    const Item before = *lib().item(a);
    const auto card =
        root->board_body()->element_rect((canvas ? "canvas-card-" : "card-") + a.str());
    ASSERT_TRUE(card);
    const TagChips::Chip* chip = chip_of(t);
    ASSERT_TRUE(chip);
    const QPointF to = chips()->mapTo(window.get(), QPointF(chip->rect.center()));

    const QPointF from = card->center();
    // The widget under the card's middle gets the press and then all later events too, even with
    // the pointer over the chips, just as Qt keeps sending a drag to the widget that was pressed.
    QWidget* source = window->childAt(from.toPoint());
    ASSERT_TRUE(source);
    // Points come in window coordinates and are turned into those of the source widget; they may
    // lie outside it. As Qt has it, a move names no button but lists the left one as held, and a
    // release names the left one with none held.
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
      const QPointF local = source->mapFrom(window.get(), at);
      QMouseEvent e(type, local, source->mapToGlobal(local), button, held, Qt::NoModifier);
      QApplication::sendEvent(source, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Ten even steps along a straight line; at i = 10 the factor is 1, so the last move ends
    // exactly on the middle of the chip.
    for (int i = 1; i <= 10; ++i) {
      send(QEvent::MouseMove, from + (to - from) * (i / 10.0), Qt::NoButton, Qt::LeftButton);
      QApplication::processEvents();
    }
    // Checked before the release, since the drop puts the highlight out.
    EXPECT_TRUE(drag_over(t));
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle();

    EXPECT_FALSE(drag_over(t));
    EXPECT_EQ(tags_of(a), std::vector<Id>{t});
    EXPECT_EQ(last_label(), "Tag");
    EXPECT_EQ(lib().item(a)->canvas, before.canvas);
    EXPECT_EQ(lib().item(a)->order, before.order);
  }
}

}  // namespace
