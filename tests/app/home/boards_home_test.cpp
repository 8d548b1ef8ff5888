// The boards home as the user meets it: sections and card ids, the star that does not open the
// board, the card that does, the welcome and no-match states, trashing a board from its menu,
// and files dropped on a card or beside the cards.

#include "home/boards_home.hpp"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "board/board_controller.hpp"
#include "board/history_board_edits.hpp"
#include "dialogs/input_dialog.hpp"
#include "home/home_empty_state.hpp"
#include "main_window/pages_host.hpp"
#include "main_window/window_host.hpp"
#include "store/prefs.hpp"
#include "support/views_fixture.hpp"
#include "tessarine/library/edits/board_card_edits.hpp"

using namespace tessarine::app;

namespace tessarine::test {
namespace {

class BoardsHomeTest : public ViewsTest {
 protected:
  BoardsHome* home = nullptr;
  std::unique_ptr<PagesHost> pages;  // the home's owner, as in the window
  PagesHost& owner() {
    if (!pages) pages = std::make_unique<PagesHost>(*ws);
    return *pages;
  }
  BoardsHome* open_home(int width = 1280) {
    home = new BoardsHome(owner(), owner());
    owner().attach(*home);
    return show(home, width);
  }
  QPointF centre_of(const std::string& id) {
    auto r = home->rect_of(id);
    EXPECT_TRUE(r) << id;
    return r ? r->center() : QPointF();
  }
  void drop_files(QPointF at, const std::vector<std::string>& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    mime.setUrls(urls);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(home->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(home->viewport(), &drop);
  }
};

TEST_F(BoardsHomeTest, FavouritesShowTwiceAndTheStarDoesNotOpenTheBoard) {
  open();
  const Id fav = board("Favourite");
  const Id plain = board("Plain");
  ASSERT_TRUE(edits::toggle_board_star(lib(), fav));
  open_home();
  const std::string f = fav.str();
  for (const std::string& id : {"Starred-board-" + f, "Starred-star-" + f, "All-board-" + f,
                                "All-star-" + f, "All-board-" + plain.str()}) {
    EXPECT_TRUE(home->rect_of(id)) << id;
  }
  EXPECT_FALSE(home->rect_of("Starred-board-" + plain.str()));
  ASSERT_EQ(home->layout().card_width(), 224);

  // Unstarring from the "All" card changes both: the Starred section goes.
  click(home->viewport(), centre_of("All-star-" + f));
  settle(home);
  EXPECT_FALSE(lib().board(fav)->favorite);
  EXPECT_EQ(ws->view_state().view(), board::MainView::boards());
  EXPECT_EQ(undo_label(), "Change");
  EXPECT_FALSE(home->rect_of("Starred-board-" + f));

  click(home->viewport(), centre_of("All-board-" + plain.str()));
  EXPECT_EQ(ws->view_state().view(), board::MainView::board_view(plain));
}

TEST_F(BoardsHomeTest, WelcomeAndNoMatchStates) {
  open();
  open_home();
  HomeEmptyState* empty = home->empty_state();
  ASSERT_TRUE(empty->isVisible());
  auto* first_board = empty->findChild<QPushButton*>("first-board");
  auto* first_import = empty->findChild<QPushButton*>("first-import");
  ASSERT_TRUE(first_board && first_import);
  EXPECT_EQ(first_board->text(), "New Board");
  EXPECT_EQ(first_import->text(), "Import from Tessarine…");
  EXPECT_TRUE(first_board->isVisible());
  EXPECT_EQ(empty->findChild<QLabel*>("empty-title")->text(), "Welcome to Tessarine");
  EXPECT_TRUE(empty->findChild<QLabel*>("empty-text")->text().contains("Ctrl+V"));

  std::vector<Command> ran;
  QObject::connect(ws, &Workspace::command_requested, [&](Command c) { ran.push_back(c); });
  first_import->click();
  EXPECT_EQ(ran, std::vector<Command>{Command::ImportArchive});
  first_board->click();
  auto* dialog = open_dialog<InputDialog>("input-dialog");
  ASSERT_TRUE(dialog);
  dialog->reject();

  board("Ideas");
  ws->library_changed();
  settle(home);
  EXPECT_FALSE(empty->isVisible());
  ws->search_input()->setText("zzz");
  settle(home);
  ASSERT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->findChild<QLabel*>("empty-title")->text(), "No boards match");
  EXPECT_FALSE(first_board->isVisible());
  ws->search_input()->setText("IDE");
  settle(home);
  ASSERT_EQ(home->sections().size(), 1u);
  EXPECT_EQ(home->sections()[0].title, "Matching");
}

TEST_F(BoardsHomeTest, TrashingABoardFromItsMenu) {
  open();
  const Id b = board("Old things");
  const Id live = note(b, "live");
  const Id before = note(b, "trashed before");
  put_in_trash(before, 10);
  ws->set_view(board::MainView::board_view(b));
  owner().trash_board(b);
  EXPECT_EQ(ws->view_state().view(), board::MainView::boards());
  EXPECT_TRUE(lib().board(b)->deletedAt);
  EXPECT_TRUE(lib().item(live)->trashedWithBoard);
  EXPECT_FALSE(lib().item(before)->trashedWithBoard);
  EXPECT_EQ(lib().item(before)->deletedAt, 10);
  EXPECT_EQ(undo_label(), "Delete Board");
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back().message, "“Old things” moved to Trash");

  // One step takes the board and its items back out of the trash.
  ws->undo_change();
  EXPECT_FALSE(lib().board(b)->deletedAt);
  EXPECT_FALSE(lib().item(live)->deletedAt);
  EXPECT_FALSE(lib().item(live)->trashedWithBoard);
  EXPECT_EQ(lib().item(before)->deletedAt, 10);

  // A board that vanished meanwhile: the error, and no notice of success.
  owner().trash_board(Id::random());
  EXPECT_EQ(toasts().back().message, "board not found");
  EXPECT_EQ(toasts().back().kind, ToastKind::Error);
}

TEST_F(BoardsHomeTest, FilesDroppedOnACardGoToThatBoardOnce) {
  open();
  const Id target = board("Target");
  const Id other = board("Other");
  ws->set_view(board::MainView::boards());
  open_home();
  std::vector<std::string> files;
  for (const char* name : {"a.png", "b.png"}) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto path = home_dir() / name;
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
    files.push_back(path.string());
  }
  drop_files(centre_of("All-board-" + target.str()), files);
  auto on = [&](const Id& board) {
    size_t n = 0;
    for (const auto& [id, item] : lib().items) n += item->board == board ? 1 : 0;
    return n;
  };
  ASSERT_TRUE(wait_until([&] { return on(target) >= 2; })) << on(target);
  // Once: the page's own drop listener did not add them again, to the Inbox or elsewhere.
  QTest::qWait(200);
  EXPECT_EQ(on(target), 2u);
  EXPECT_EQ(on(other), 0u);
  EXPECT_EQ(lib().items.size(), 2u);
}

// The owner of the window, keeping the pictures the home asks for instead of queuing them.
class RecordingPages : public PagesHost {
 public:
  using PagesHost::PagesHost;
  void pictures_wanted(const std::vector<Id>& items) override {
    wanted.insert(wanted.end(), items.begin(), items.end());
  }
  std::vector<Id> wanted;
};

TEST_F(BoardsHomeTest, PaintedPicturesAreAskedOfTheOwnerWhoQueuesTheirMaking) {
  open();
  const Id b = board("Pictures");
  Item picture = Item::create(b, ItemKind::Image);
  // Too large to be drawn as it is, and no thumbnail yet.
  picture.asset = Asset{"big.png", "image/png", 640, 480, 500'000, {"FF0000"}, 0, false};
  Result<Id> id = edits::add_item(lib(), std::move(picture), std::nullopt);
  ASSERT_TRUE(id);
  ws->library_changed();
  RecordingPages recording(*ws);
  home = show(new BoardsHome(recording, recording));

  // Painting wrote nothing of the enrichment state; the card's preview was asked for.
  EXPECT_TRUE(ws->enrichment().enrich().queue.empty());
  EXPECT_TRUE(ws->enrichment().enrich().thumbs_in_flight.empty());
  ASSERT_FALSE(recording.wanted.empty());
  EXPECT_EQ(recording.wanted.front(), *id);

  // The owner turns the request into the thumbnail's making, once however often it is asked.
  recording.PagesHost::pictures_wanted(recording.wanted);
  recording.PagesHost::pictures_wanted(recording.wanted);
  ASSERT_EQ(ws->enrichment().enrich().queue.size(), 1u);
  EXPECT_EQ(ws->enrichment().enrich().queue[0].item_id, *id);
  EXPECT_TRUE(ws->enrichment().enrich().queue[0].want_thumbnail);
}

TEST_F(BoardsHomeTest, PreviewIconAndCountsDoNotOverflowNarrowCards) {
  open();
  for (std::string title :
       {std::string(500, 'W'), std::string("🎨🎨🎨"), std::string("לוח השראה"), std::string()}) {
    board(title);
  }
  open_home(760);
  EXPECT_EQ(home->layout().columns().columns, 2);
  // Every card and its star lie inside the viewport's width.
  for (const auto& p : home->painted()) {
    EXPECT_LE(p.rect.right(), home->viewport()->width()) << p.id;
    EXPECT_GE(p.rect.left(), 0) << p.id;
  }
}

}  // namespace
}  // namespace tessarine::test

namespace tessarine::test {
namespace {

TEST_F(BoardsHomeTest, ALanguageChangeRenamesTheSectionsAndTheirIds) {
  open();
  const Id b = board("Mood");
  ASSERT_TRUE(edits::toggle_board_star(lib(), b));
  ws->library_changed();
  open_home();
  EXPECT_TRUE(home->rect_of("Starred-board-" + b.str()));
  ::setenv("TESSARINE_LANG", "de", 1);
  init_language(std::nullopt);
  ws->notify();
  settle(home);
  EXPECT_FALSE(home->rect_of("Starred-board-" + b.str()));
  EXPECT_TRUE(home->rect_of("Favoriten-board-" + b.str()));
  EXPECT_TRUE(home->rect_of("Alle-star-" + b.str()));
}

}  // namespace
}  // namespace tessarine::test

namespace tessarine::test {
namespace {

TEST_F(BoardsHomeTest, ShowingAnotherViewResetsWhatBelongsToTheOldOne) {
  open();
  const Id b = board("Board");
  const Id n = note(b, "n");
  // The board body, joined to the workspace as the window joins it.
  WindowHost host(*ws);
  HistoryBoardEdits edits(ws->history(), ws->library());
  BoardController body(host, host, edits);
  host.attach(body);
  ws->set_view(board::MainView::board_view(b));
  EXPECT_EQ(ws->prefs().lastBoard, b);
  ws->selection().set({n});
  ws->selection().set_anchor(n);
  ws->view_state().set_tag_filter(board::TagFilter::untagged());
  body.set_grid_offset(300);
  // The same view again changes nothing.
  ws->set_view(board::MainView::board_view(b));
  EXPECT_EQ(ws->selection().ids(), std::vector<Id>{n});
  EXPECT_EQ(body.grid_scroll().offset, 300);

  ws->set_view(board::MainView::trash());
  EXPECT_EQ(ws->view_state().view(), board::MainView::trash());
  EXPECT_TRUE(ws->selection().ids().empty());
  EXPECT_FALSE(ws->selection().anchor());
  EXPECT_EQ(ws->view_state().tag_filter(), board::TagFilter::all());
  EXPECT_EQ(body.grid_scroll().offset, 0);
  EXPECT_FALSE(ws->prefs().lastBoard);
  EXPECT_FALSE(load_prefs(data_dir()).lastBoard) << "the shown view is saved at once";
}

}  // namespace
}  // namespace tessarine::test
