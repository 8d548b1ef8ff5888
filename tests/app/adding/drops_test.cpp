// Picture data dragged in from another program (no file) dropped on a board body or on the boards
// home: it becomes an image item of the right board, and the file it was written to in the drop
// folder is gone again afterwards, also when the drop is never added.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMainWindow>
#include <QMimeData>

#include "adding/add_content.hpp"
#include "board/board_body.hpp"
#include "board/board_controller.hpp"
#include "board/history_board_edits.hpp"
#include "home/boards_home.hpp"
#include "home/home_empty_state.hpp"
#include "main_window/pages_host.hpp"
#include "main_window/window_host.hpp"
#include "support/adding_fixture.hpp"
#include "support/scoped_env.hpp"
#include "tessarine/adding/drop_folder.hpp"
#include "tessarine/library/store/asset_files.hpp"

using namespace tessarine;
using namespace tessarine::app;
using namespace tessarine::test;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<QMimeData> picture_data(const char* type, const std::string& bytes) {
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QString::fromLatin1(type), QByteArray::fromStdString(bytes));
  return mime;
}

class DropsTest : public AddingTest {
 protected:
  test::TempDir tmp;
  ScopedEnv env{{"TMPDIR", tmp.path().c_str()}};

  std::vector<fs::path> drop_files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(tmp.path() / "tessarine-drop", ec))
      out.push_back(entry.path());
    return out;
  }

  std::unique_ptr<PagesHost> pages;

  // The boards home as the window's content, with its owner, shown at its usual size.
  BoardsHome* show_boards_home() {
    ws->set_view(board::MainView::boards());
    pages = std::make_unique<PagesHost>(*ws);
    auto* home = new BoardsHome(*pages, *pages);
    pages->attach(*home);
    window->setCentralWidget(home);
    window->resize(1280, 840);
    window->show();
    QApplication::processEvents();
    return home;
  }

  // Sends the drag's enter (and, with `drop`, its drop) to the widget; gives whether the widget
  // took the drag when it entered.
  static bool drag_over(QWidget* target, QPointF at, const QMimeData& mime, bool drop = true) {
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    if (!drop) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(target, &leave);
      return enter.isAccepted();
    }
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    dropped.ignore();
    QApplication::sendEvent(target, &dropped);
    return enter.isAccepted();
  }

  std::vector<const Item*> images() {
    std::vector<const Item*> out;
    for (const auto& [id, item] : lib().items)
      if (item->kind == ItemKind::Image) out.push_back(&*item);
    return out;
  }

  std::string asset_bytes(const Item& item) {
    auto path = store::asset_path(lib(), item);
    return path ? fixture::read_file(*path) : std::string();
  }
};

TEST_F(DropsTest, PictureDataOnABoardBodyBecomesOneImageWithTheSameBytes) {
  start();
  const Id shown = board("Shown");
  ws->view_state().set_view(board::MainView::board_view(shown));
  WindowHost host(*ws);
  HistoryBoardEdits edits(ws->history(), ws->library());
  BoardController controller(host, host, edits);
  BoardBody body(controller);
  body.resize(800, 600);

  // A drag that only passes over the body leaves nothing behind.
  auto png = picture_data("image/png", kPng);
  EXPECT_TRUE(drag_over(&body, {300, 200}, *png, /*drop=*/false));
  EXPECT_TRUE(drop_files().empty());

  EXPECT_TRUE(drag_over(&body, {300, 200}, *png));
  wait_for_adds();
  ASSERT_EQ(images().size(), 1u);
  const Item& image = *images()[0];
  EXPECT_EQ(image.board, shown);
  EXPECT_EQ(image.title, "");  // the drop file's number is no title
  EXPECT_EQ(asset_bytes(image), kPng);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Add"}));
  EXPECT_TRUE(drop_files().empty());

  // Something no item can be made of is refused as it enters, and writes no file.
  QMimeData html;
  html.setHtml(QStringLiteral("<b>bold</b>"));
  EXPECT_FALSE(drag_over(&body, {300, 200}, html));
  QApplication::processEvents();
  EXPECT_EQ(images().size(), 1u);
  EXPECT_TRUE(drop_files().empty());
}

TEST_F(DropsTest, OnAnEmptyCanvasBoardThePictureLandsUnderThePointer) {
  start();
  const Id canvas = canvas_board("Canvas");
  ws->view_state().set_view(board::MainView::board_view(canvas));
  ws->open_library().change_prefs_later([&](Prefs& prefs) {
    prefs.canvasViews[canvas] = board::View{-40, 10, 2};
  });
  WindowHost host(*ws);
  HistoryBoardEdits edits(ws->history(), ws->library());
  BoardController controller(host, host, edits);
  // The body lies below a bar of the window, as it does below the title bar.
  QWidget page;
  page.resize(900, 700);
  auto* body = new BoardBody(controller, &page);
  body->setGeometry(0, 65, 900, 635);
  body->sync();
  ASSERT_EQ(body->content(), BoardBody::Content::Empty);

  EXPECT_TRUE(drag_over(body, {100, 50}, *picture_data("image/png", kPng)));
  wait_for_adds();
  ASSERT_EQ(images().size(), 1u);
  ASSERT_TRUE(images()[0]->canvas);
  EXPECT_EQ(images()[0]->canvas->x, -40 + 100 / 2);
  EXPECT_EQ(images()[0]->canvas->y, 10 + 50 / 2);
  EXPECT_TRUE(drop_files().empty());
}

TEST_F(DropsTest, PictureDataOnABoardCardGoesToThatBoard) {
  start();
  const Id target = board("Target");
  board("Other");
  BoardsHome* home = show_boards_home();
  home->grab();
  auto card = home->rect_of("All-board-" + target.str());
  ASSERT_TRUE(card);

  auto jpeg = picture_data("image/jpeg", "\xFF\xD8\xFF\xE0 not much of a photo");
  EXPECT_TRUE(drag_over(home->viewport(), card->center(), *jpeg));
  wait_for_adds();
  ASSERT_EQ(images().size(), 1u);
  EXPECT_EQ(images()[0]->board, target);
  EXPECT_EQ(asset_bytes(*images()[0]), "\xFF\xD8\xFF\xE0 not much of a photo");
  EXPECT_EQ(lib().boards.size(), 2u);  // no Inbox was made for it
  EXPECT_TRUE(drop_files().empty());
}

TEST_F(DropsTest, TheWelcomeStateOfAnEmptyBoardsHomeTakesNoDrop) {
  start();
  BoardsHome* home = show_boards_home();
  ASSERT_TRUE(home->empty_state()->isVisible());
  auto png = picture_data("image/png", kPng);
  EXPECT_FALSE(drag_over(home->viewport(), QPointF(640, 300), *png));
  QApplication::processEvents();
  EXPECT_TRUE(lib().boards.empty());  // no Inbox either
  EXPECT_TRUE(drop_files().empty());
}

TEST_F(DropsTest, ADropThatIsNeverAddedLeavesNoDropFileButAUsersFileStays) {
  start();
  ws->set_view(board::MainView::boards());
  const auto users = file("Mine.png", kPng);
  auto dropped = adding::write_drop_file("png", kPng);
  ASSERT_TRUE(dropped);
  // No board can be made for the drop: the Inbox's folder cannot be created.
  fs::remove_all(root() / "boards");
  fixture::write_file(root() / "boards", "in the way");
  add_paths(*ws, {users, *dropped});
  EXPECT_FALSE(toast_texts(ToastKind::Error).empty());
  EXPECT_FALSE(fs::exists(*dropped));
  EXPECT_TRUE(fs::exists(users));
}

TEST_F(DropsTest, DropsStillWaitingWhenTheWindowGoesLeaveNoDropFiles) {
  start();
  const Id target = board("Target");
  std::vector<fs::path> first, second;
  for (int i = 0; i < 50; ++i) first.push_back(*adding::write_drop_file("png", kPng));
  second.push_back(*adding::write_drop_file("png", kPng));
  add_paths(*ws, first, target);
  add_paths(*ws, second, target);  // waits for the first
  ASSERT_TRUE(ws->add_queue().busy());
  window.reset();  // the workspace goes with its window
  // The drop being worked finishes its files off the main thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return drop_files().empty(); }, 30000));
  EXPECT_FALSE(fs::exists(second[0]));
}

}  // namespace
