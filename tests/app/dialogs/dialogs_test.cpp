// The one-input dialogs, the Add Link input's first text, and the About dialog.

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "adding/add_content.hpp"
#include "board/board_dialogs.hpp"
#include "dialogs/about_dialog.hpp"
#include "dialogs/input_dialog.hpp"
#include "main_window/pages_host.hpp"
#include "support/ink.hpp"
#include "support/views_fixture.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

// Tests open a dialog through the function the program itself uses, get hold of it with dialog(),
// act on its input and read the outcome from the library, the undo history or the toasts. A new
// opening needs a new dialog() call, since the earlier pointer belongs to the dialog before.
class DialogsTest : public ViewsTest {
 protected:
  InputDialog* dialog() { return open_dialog<InputDialog>("input-dialog"); }
  BoardDialogHost host() { return {ws->window(), ws->library(), ws->history()}; }
  // Compares whole titles exactly, case and blanks included, so a title that was not trimmed is
  // not found. Answers null when no board matches, which lets a test check that nothing was
  // created; of two boards with one title, the first in the map's order is returned.
  const Board* board_titled(const std::string& title) {
    for (const auto& [id, b] : lib().boards) {
      if (b->title == title) return &*b;
    }
    return nullptr;
  }
};

TEST_F(DialogsTest, NewBoardFromBlanksIsUntitledShownAndUndoable) {
  open();
  window->show();
  PagesHost pages(*ws);
  pages.new_board();
  InputDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "New Board");
  EXPECT_EQ(d->input()->placeholderText(), "Board name");
  EXPECT_EQ(d->findChild<QPushButton*>("ok")->text(), "Create");
  EXPECT_EQ(d->findChild<QPushButton*>("cancel")->text(), "Cancel");
  EXPECT_EQ(d->width(), 420);
  QTest::keyClicks(d->input(), "   ");
  EXPECT_TRUE(lib().boards.empty());  // typing never confirms
  QTest::keyClick(d->input(), Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  // Three blanks count as no name: confirming them still makes a board, under the default title.
  const Board* created = board_titled("Untitled Board");
  ASSERT_TRUE(created);
  EXPECT_EQ(ws->view_state().view(), board::MainView::board_view(created->id));
  // The board must be on disk as soon as the dialog has confirmed, not at some later save.
  EXPECT_TRUE(std::filesystem::exists(store::board_json_path(lib().root, created->id)));
  EXPECT_EQ(undo_label(), "New Board");
  // The id is copied before the undo, and the board is looked up again after it, so the check does
  // not depend on `created` still pointing at the current state.
  const Id id = created->id;
  ws->undo_change();
  // Undoing a creation marks the board deleted and does not erase it: the lookup must still find
  // it, with deletedAt set.
  EXPECT_TRUE(lib().board(id)->deletedAt);

  pages.new_board();
  d = dialog();
  // The same padded name is first cancelled, then confirmed. Since board_titled() matches exactly,
  // finding "Ideas" the second time also shows that the blanks around it were cut.
  QTest::keyClicks(d->input(), "  Ideas ");
  d->findChild<QPushButton*>("cancel")->click();
  EXPECT_FALSE(board_titled("Ideas"));
  pages.new_board();
  d = dialog();
  QTest::keyClicks(d->input(), "  Ideas ");
  d->findChild<QPushButton*>("ok")->click();
  EXPECT_TRUE(board_titled("Ideas"));
}

TEST_F(DialogsTest, RenameStartsWithTheTitleAndReportsAVanishedBoard) {
  open();
  window->show();
  const Id b = board("Old name");
  open_rename_board_dialog(host(), b);
  InputDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->input()->text(), "Old name");
  EXPECT_EQ(d->input()->selectedText(), "Old name");  // typing replaces it
  QTest::keyClicks(d->input(), "New name");
  QTest::keyClick(d->input(), Qt::Key_Enter);
  EXPECT_EQ(lib().board(b)->title, "New name");
  EXPECT_EQ(undo_label(), "Change");

  // The number of undo steps is taken first, because a blank name must leave no step behind as
  // well as no new title. This differs from a new board, where blanks give the default title.
  const size_t steps = ws->history().undo_stack().size();
  confirm_rename_board(lib(), ws->history(), b, "   ");  // blank: nothing happens
  EXPECT_EQ(lib().board(b)->title, "New name");
  EXPECT_EQ(ws->history().undo_stack().size(), steps);

  open_rename_board_dialog(host(), b);
  d = dialog();
  // The order matters here: the dialog has to open while the board exists, and the purge has to
  // come before confirm(), so that the missing board is met by the confirmation and told in a
  // toast. With an id unknown from the start, as in the last check, no dialog is opened.
  ASSERT_TRUE(edits::purge_board(lib(), b));  // gone while the dialog was open
  d->confirm();
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().message, "board not found");
  EXPECT_FALSE(open_rename_board_dialog(host(), Id::random()));
}

TEST_F(DialogsTest, EmojiDialogSetsAndRemoves) {
  open();
  window->show();
  const Id b = board("Garden");
  open_board_emoji_dialog(host(), b);
  InputDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "Board Emoji");
  // A literal {keys} in the placeholder would mean that the slot for the shortcut's text was shown
  // to the user unfilled.
  EXPECT_FALSE(d->input()->placeholderText().contains("{keys}"));
  // The emoji goes in as text and not as key clicks, because it takes two UTF-16 units and is no
  // single QChar. The blanks around it must be gone from the stored value.
  d->input()->insert(QString::fromUtf8(" 🌿 "));
  d->confirm();
  EXPECT_EQ(lib().board(b)->emoji, "🌿");
  open_board_emoji_dialog(host(), b);
  d = dialog();
  EXPECT_EQ(d->input()->text(), QString::fromUtf8("🌿"));
  // An empty input removes the emoji and leaves the field unset, whereas a blank name in the
  // rename dialog changes nothing.
  d->input()->clear();
  d->confirm();
  EXPECT_FALSE(lib().board(b)->emoji);
}

TEST(AddLinkInitialText, OnlyAWebAddressIsTaken) {
  struct Case {
    std::string clipboard, initial;
  };
  // The scheme decides: only http and https pass, with outer blanks cut. A bare "example.com"
  // gives an empty input, although a person might mean it as a link.
  for (const Case& c : std::vector<Case>{{"  https://example.com/a  ", "https://example.com/a"},
                                         {"http://example.com", "http://example.com"},
                                         {"example.com", ""},
                                         {"some words", ""},
                                         {"", ""},
                                         {"ftp://example.com", ""}}) {
    EXPECT_EQ(add_link_initial_text(c.clipboard), c.initial) << c.clipboard;
  }
}

TEST_F(DialogsTest, AddLinkHandsTheTextOnAndAboutShowsTheVersion) {
  open();
  window->show();
  // The callback joins the dialog to add_link(). Text that is no address still closes the dialog,
  // and the refusal reaches the user as a toast.
  open_add_link_dialog(window.get(), [this](const std::string& text) { add_link(*ws, text); });
  InputDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "Add Link");
  d->input()->setText("not a link");
  d->confirm();
  EXPECT_FALSE(d->isVisible());
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().message, "That does not look like a web address.");

  open_about_dialog(window.get());
  auto* about = open_dialog<QDialog>("about-dialog");
  ASSERT_TRUE(about);
  // The version is written out here, so this line has to change together with the program's
  // version.
  EXPECT_EQ(about->findChild<QLabel*>("about-version")->text(), "Version 2.0.0");
  EXPECT_EQ(about->findChild<QLabel*>("about-name")->text(), "Tessarine");
  EXPECT_EQ(about->width(), 360);
}

TEST_F(DialogsTest, TheAboutDialogShowsTheProductsNameAPictureAndCentredLines) {
  open();
  window->show();
  open_about_dialog(window.get());
  auto* about = open_dialog<QDialog>("about-dialog");
  ASSERT_TRUE(about);
  // The window manager's title is the product's name, not the program file's.
  EXPECT_EQ(about->windowTitle(), "Tessarine");

  // The picture's corners are transparent: the dialog's background shows there, and no black.
  auto* picture = about->findChild<QLabel*>("about-icon");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), QSize(96, 96));
  const QImage shot = drawn(picture);
  const QRgb background = about->palette().color(QPalette::Window).rgb();
  // Pixels run from 0 to 95, so 88 lies as far from the far edge as 7 does from the near one (95 -
  // 7 = 88). The last four points therefore probe each corner a little way in, where a rounded
  // shape is still transparent.
  for (QPoint corner : {QPoint(0, 0), QPoint(7, 7), QPoint(88, 7), QPoint(7, 88), QPoint(88, 88)})
    EXPECT_EQ(shot.pixel(corner), background) << corner.x() << "," << corner.y();
  EXPECT_EQ(pixels_near(shot, Qt::black), 0);

  // The version and the maker's line: each one line across the dialog's column, centred.
  const int column = about->contentsRect().width() - about->layout()->contentsMargins().left() -
                     about->layout()->contentsMargins().right();
  for (const char* name : {"about-version", "about-notice"}) {
    SCOPED_TRACE(name);
    auto* line = about->findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(line);
    // A label as wide as the column makes text centred in the label centred in the dialog too.
    EXPECT_EQ(line->width(), column);
    EXPECT_TRUE(line->alignment() & Qt::AlignHCenter);
    // heightForWidth() gives the height the text needs at this width once wrapped; less than two
    // line spacings means that it stayed on one line.
    EXPECT_LT(line->heightForWidth(line->width()), 2 * line->fontMetrics().lineSpacing());
  }
  // Nothing to stretch: the dialog is as high as its content.
  EXPECT_EQ(about->minimumHeight(), about->maximumHeight());
}

}  // namespace
}  // namespace tessarine::test

namespace tessarine::test {
namespace {

TEST_F(DialogsTest, NewTagReusesATitleInOtherCaseAndTagsOnlyItemsLackingIt) {
  open();
  window->show();
  const Id b = board("Board");
  const Id first = note(b, "first");
  const Id second = note(b, "second");
  confirm_new_tag(lib(), ws->history(), b, {first}, "Blue");
  ASSERT_EQ(lib().board(b)->tags.size(), 1u);
  // The id is kept to show later that the second call reuses this very tag, and does not replace
  // it with another of the same name.
  const Id tag = lib().board(b)->tags[0].id;
  EXPECT_EQ(lib().item(first)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(undo_label(), "Change");

  // "BLUE" is the same tag; the first item keeps it (never toggled off), the second gets it.
  open_new_tag_dialog(host(), b, {first, second, Id::random()});
  InputDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), "New Tag");
  EXPECT_EQ(d->input()->placeholderText(), "Tag name");
  d->input()->setText("  BLUE ");
  d->confirm();
  // "  BLUE " is trimmed and matched to "Blue" whatever the case, so the count stays at 1. The
  // random id among the items belongs to no item and must not keep the others from being tagged.
  EXPECT_EQ(lib().board(b)->tags.size(), 1u);
  EXPECT_EQ(lib().item(first)->tagIds, std::vector<Id>{tag});
  EXPECT_EQ(lib().item(second)->tagIds, std::vector<Id>{tag});

  const size_t steps = ws->history().undo_stack().size();
  // A blank name returns before anything is recorded, even with an item to tag.
  confirm_new_tag(lib(), ws->history(), b, {first}, "   ");
  EXPECT_EQ(ws->history().undo_stack().size(), steps);
  // No items: the tag is only made sure of.
  confirm_new_tag(lib(), ws->history(), b, {}, "Green");
  EXPECT_EQ(lib().board(b)->tags.size(), 2u);
}

}  // namespace
}  // namespace tessarine::test
