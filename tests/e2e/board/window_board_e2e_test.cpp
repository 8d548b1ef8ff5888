// The board views in the program itself under X, driven with xdotool and checked on disk: cards
// are pictures of one flat colour each, so they are found on a screenshot of the window
// wherever the window's title bar and header put the board.

#include <gtest/gtest.h>

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "support/window_manager.hpp"
#include "tessarine/base/clock.hpp"
#include "tessarine/board/canvas_view.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/open.hpp"
#include "tessarine/library/store/paths.hpp"

using namespace tessarine;
namespace fs = std::filesystem;

using namespace tessarine::testing_support;

namespace {

// The colours of the cards: far apart, so that a decoded or scaled picture still matches.
const QColor kRed(220, 30, 40), kGreen(30, 190, 60), kBlue(40, 70, 230), kYellow(240, 210, 20);

struct Card {
  QColor color;
  int width = 0, height = 0;
  std::optional<CanvasRect> rect = std::nullopt;
};

// A library of one board of flat-coloured pictures, in the order given; the board is shown at
// start-up, a canvas board through `view` when one is given.
class Fixture {
 public:
  Fixture(BoardLayout layout, const std::vector<Card>& cards,
          std::optional<board::View> view = {}) {
    root = fs::path(home.path().toStdString()) / "data" / "Tessarine Library";
    Library lib;
    lib.root = root;
    lib.manifest = LibraryManifest{2, Id::random(), now_ms()};
    fs::create_directories(root);
    EXPECT_TRUE(store::write_manifest(store::manifest_path(root), lib.manifest));
    Board b = Board::create("Colours");
    b.layout = layout;
    board = *edits::add_board(lib, b);
    for (size_t i = 0; i < cards.size(); ++i) {
      Item it = Item::create(board, ItemKind::Image);
      it.order = double(i + 1);
      const std::string file = it.id.str() + ".png";
      QImage picture(cards[i].width, cards[i].height, QImage::Format_RGB32);
      picture.fill(cards[i].color);
      const fs::path path = store::assets_dir(root, board) / file;
      EXPECT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
      it.asset = Asset{file,
                       "image/png",
                       uint32_t(cards[i].width),
                       uint32_t(cards[i].height),
                       fs::file_size(path),
                       {},
                       0,
                       false};
      it.canvas = cards[i].rect;
      EXPECT_TRUE(store::save_item(lib, it));
      ids.push_back(it.id);
    }
    std::ofstream prefs(fs::path(home.path().toStdString()) / "data" / "prefs.json");
    prefs << R"({"lastBoard": ")" << board.str() << R"(", "appearance": "light")";
    if (view) {
      prefs << R"(, "canvasViews": {")" << board.str() << R"(": {"x": )" << view->x << R"(, "y": )"
            << view->y << R"(, "zoom": )" << view->zoom << "}}";
    }
    prefs << "}\n";
  }

  // The item as the program last wrote it.
  Item item(size_t i) const {
    auto read = store::read_item_file(store::item_path(root, board, ids[i]));
    EXPECT_TRUE(read.ok());
    return read ? *read : Item{};
  }
  std::string prefs() const {
    QFile f(home.path() + "/data/prefs.json");
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }

  QTemporaryDir home;
  fs::path root;
  Id board;
  std::vector<Id> ids;
};

class Program {
 public:
  explicit Program(const QString& home) : app_(TESSARINE_EXE, home) {
    EXPECT_TRUE(app_.started());
    window = wait_window(app_.pid(), 20000);
    EXPECT_FALSE(window.isEmpty()) << log();
    // No window manager: the window is put in the corner and given the keyboard focus here.
    xdotool({"windowmove", "--sync", window, "0", "0"});
    xdotool({"windowfocus", "--sync", window});
    QThread::msleep(300);
  }
  std::string log() const { return app_.log().toStdString(); }

  // Where the pixels of `color` are in the window now (a card's picture), or none.
  std::optional<QRect> find(const QColor& color, const char* shot_name = "window") {
    const QString file = QString::fromStdString(shots_dir() + "/" + shot_name + ".png");
    QProcess::execute("import", {"-window", window, file});
    const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb c = line[x];
        if (std::abs(qRed(c) - color.red()) < 24 && std::abs(qGreen(c) - color.green()) < 24 &&
            std::abs(qBlue(c) - color.blue()) < 24) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    }
    if (right - left < 8 || bottom - top < 8) return std::nullopt;
    return QRect(QPoint(left, top), QPoint(right, bottom));
  }
  // The centre of a small round dot of `color` in the window's top `rows` (a tag chip's dot).
  std::optional<QPoint> dot(const QColor& color, int rows = 240) {
    const QString file = QString::fromStdString(shots_dir() + "/dots.png");
    QProcess::execute("import", {"-window", window, file});
    const QImage shot = QImage(file).convertToFormat(QImage::Format_RGB32);
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = 0; y < std::min(rows, shot.height()); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb c = line[x];
        if (std::abs(qRed(c) - color.red()) < 16 && std::abs(qGreen(c) - color.green()) < 16 &&
            std::abs(qBlue(c) - color.blue()) < 16) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
    }
    if (right < 0 || right - left > 16 || bottom - top > 16) return std::nullopt;
    return QPoint((left + right) / 2, (top + bottom) / 2);
  }
  // Waits for the card of `color` to be drawn (its picture decodes off the main thread).
  QRect card(const QColor& color) {
    std::optional<QRect> at;
    EXPECT_TRUE(wait_until([&] { return (at = find(color)).has_value(); }, 10000))
        << color.name().toStdString();
    return at.value_or(QRect());
  }

  void move(QPoint at) {
    xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(40);
  }
  void drag(QPoint from, QPoint to) {
    move(from);
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 12; ++i) move(from + (to - from) * i / 12);
    QThread::msleep(100);
    xdotool({"mouseup", "1"});
    QThread::msleep(300);
  }
  void click(QPoint at, const QString& modifier = {}) {
    move(at);
    if (!modifier.isEmpty()) xdotool({"keydown", modifier});
    xdotool({"click", "1"});
    if (!modifier.isEmpty()) xdotool({"keyup", modifier});
    QThread::msleep(250);
  }
  void right_click(QPoint at) {
    move(at);
    xdotool({"click", "3"});
    QThread::msleep(300);
  }
  void type(const QString& text) {
    xdotool({"type", "--delay", "30", text});
    QThread::msleep(200);
  }
  void key(const QString& keys) {
    xdotool({"key", "--clearmodifiers", keys});
    QThread::msleep(300);
  }
  static std::string shots_dir() {
    const std::string dir = SHOTS_DIR;
    fs::create_directories(dir);
    return dir;
  }

  QString window;

 private:
  RunningTessarine app_;
};

bool same_rect(const std::optional<CanvasRect>& r, CanvasRect want) {
  return r && r->x == want.x && r->y == want.y && r->w == want.w && r->h == want.h &&
         r->z == want.z;
}

std::string describe(const std::optional<CanvasRect>& r) {
  if (!r) return "no rect";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->w) + "x" +
         std::to_string(r->h) + " z" + std::to_string(r->z);
}

TEST(WindowBoard, CanvasCardsMovedResizedBandedAndZoomed) {
  // Red and green side by side, blue below them; shown at zoom 1 with canvas point (-40, -40)
  // at the canvas's top-left corner.
  Fixture fx(BoardLayout::Canvas,
             {{kRed, 300, 200, CanvasRect{0, 0, 300, 200, 1}},
              {kGreen, 200, 200, CanvasRect{340, 0, 200, 200, 2}},
              {kBlue, 300, 200, CanvasRect{0, 320, 300, 200, 3}}},
             board::View{-40, -40, 1});
  Program app(fx.home.path());

  // Dragged by (120, 80) points: moved as far in canvas units and raised above the others.
  const QRect red = app.card(kRed);
  app.drag(red.center(), red.center() + QPoint(120, 80));
  EXPECT_TRUE(wait_until([&] {
    return same_rect(fx.item(0).canvas, {120, 80, 300, 200, 4});
  })) << describe(fx.item(0).canvas);

  // The moved card is the one selected: its handle at the bottom-right corner resizes it. Pulled
  // far up and left, a picture stops at 48 wide and keeps its shape.
  const QRect moved = app.card(kRed);
  EXPECT_NEAR(moved.left() - red.left(), 120, 2);
  app.drag(moved.bottomRight() - QPoint(4, 4), moved.topLeft() - QPoint(200, 200));
  EXPECT_TRUE(wait_until([&] {
    return same_rect(fx.item(0).canvas, {120, 80, 48, 32, 5});
  })) << describe(fx.item(0).canvas);

  // A band from empty canvas at (580, 560) to (200, 150) covers green and blue but not the
  // shrunk red card; Delete then moves what it selected to the trash.
  const QRect blue = app.card(kBlue);
  const QPoint origin = blue.topLeft() - QPoint(40, 360);  // canvas point (-40, -40)
  app.drag(origin + QPoint(620, 600), origin + QPoint(240, 190));
  app.key("Delete");
  EXPECT_TRUE(wait_until([&] { return fx.item(1).in_trash() && fx.item(2).in_trash(); }))
      << app.log();
  EXPECT_FALSE(fx.item(0).in_trash());

  // Ctrl+= zooms the canvas about its centre; the view is kept in the preferences.
  app.key("ctrl+equal");
  EXPECT_TRUE(wait_until([&] { return fx.prefs().find("\"zoom\": 1.225") != std::string::npos; }))
      << fx.prefs();
}

TEST(WindowBoard, RowsReorderedByDragAndSelectedWithModifiers) {
  Fixture fx(BoardLayout::Grid,
             {{kRed, 300, 200}, {kGreen, 200, 200}, {kBlue, 300, 200}, {kYellow, 200, 300}});
  Program app(fx.home.path());

  // Yellow dropped on red goes before it: the order below red's.
  app.drag(app.card(kYellow).center(), app.card(kRed).center());
  EXPECT_TRUE(wait_until([&] { return fx.item(3).order == 0; })) << fx.item(3).order;
  EXPECT_EQ(fx.item(0).order, 1) << "only the dragged card is written";

  // Now yellow, red, green, blue: a click on red, Shift on blue takes red to blue, Ctrl on green
  // takes green out again; Delete trashes red and blue.
  app.click(app.card(kRed).center());
  app.click(app.card(kBlue).center(), "shift");
  app.click(app.card(kGreen).center(), "ctrl");
  app.key("Delete");
  EXPECT_TRUE(wait_until([&] { return fx.item(0).in_trash() && fx.item(2).in_trash(); }))
      << app.log();
  EXPECT_FALSE(fx.item(1).in_trash());
  EXPECT_FALSE(fx.item(3).in_trash());

  // The zoom keys change the rows' zoom, saved at once.
  app.key("ctrl+equal");
  EXPECT_TRUE(wait_until([&] { return fx.prefs().find("\"zoom\": 1.15") != std::string::npos; }))
      << fx.prefs();
  app.key("ctrl+minus");
  app.key("ctrl+minus");
  EXPECT_TRUE(wait_until([&] { return fx.prefs().find("\"zoom\": 0.85") != std::string::npos; }))
      << fx.prefs();
}

// A tag renamed from its chip's menu, and a card dropped on another chip, as a user does it with
// a window manager giving the rename dialog the keys.
TEST(WindowBoard, TagChipRenamedFromItsMenuAndCardDroppedOnAChip) {
  WindowManager wm;
  ASSERT_TRUE(wm.ready()) << "openbox did not take the screen";
  Fixture fx(BoardLayout::Grid, {{kGreen, 300, 200}});
  const fs::path board_file = store::board_json_path(fx.root, fx.board);
  Board board = *store::read_board_file(board_file);
  const Tag misspelt{Id::random(), "Inspirtaion", "E8C547", 1.0};
  const Tag other{Id::random(), "Other", "B392F0", 2.0};
  board.tags = {misspelt, other};
  ASSERT_TRUE(store::write_board_file(board_file, board));

  Program app(fx.home.path());
  xdotool({"windowactivate", "--sync", app.window});
  const QRect card = app.card(kGreen);
  std::optional<QPoint> first, second;
  ASSERT_TRUE(wait_until([&] {
    return (first = app.dot(QColor(0xE8, 0xC5, 0x47))) &&
           (second = app.dot(QColor(0xB3, 0x92, 0xF0)));
  })) << "no tag chips";

  // Secondary click, "Rename…" (the first entry), a new name and Enter.
  app.right_click(*first);
  app.key("Down");
  app.key("Return");
  app.key("ctrl+a");
  app.type("Inspiration");
  app.key("Return");
  EXPECT_TRUE(wait_until([&] {
    auto read = store::read_board_file(board_file);
    return read && read->tags.size() == 2 && read->tags[0].title == "Inspiration";
  })) << app.log();

  // The card dragged onto the other chip carries that tag; Ctrl+Z takes it off again.
  app.drag(card.center(), *second);
  EXPECT_TRUE(wait_until([&] { return fx.item(0).tagIds == std::vector<Id>{other.id}; }))
      << app.log();
  app.key("ctrl+z");
  EXPECT_TRUE(wait_until([&] { return fx.item(0).tagIds.empty(); })) << app.log();
  auto read = store::read_board_file(board_file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->tags[0].title, "Inspiration") << "undo took back the drop only";
}

}  // namespace
