// Adding content to the real application from outside: a link pasted from
// another program's clipboard, a picture file and picture data dragged in from
// another program's window, checked in the files of the library and the drop
// folder. Runs on an X server of its own (tools/with-xvfb).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/open.hpp"

using namespace tessarine::testing_support;

namespace {

// Drags and drops between two programs take their time on a loaded machine.
constexpr int kPatience = 15'000;

template <typename Check>
bool wait_for(Check done, int ms = kPatience) {
  return wait_until(done, ms);
}

QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files below `dir` whose path matches `filter` (a file-name glob).
QStringList files_below(const QString& dir, const QString& filter) {
  QStringList out;
  QDirIterator it(dir, {filter}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

// Where the first card of a board sits on the screen with the window at its
// usual place.
constexpr int kCardX = 200;
constexpr int kCardY = 260;

struct Home {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Home() {
    env.insert("TESSARINE_HOME", dir.path() + "/home");
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TMPDIR", dir.path());
    env.remove("TESSARINE_LANG");
    env.insert("QT_QPA_PLATFORM", "xcb");
  }
  QString library() const { return dir.path() + "/home/data/Tessarine Library"; }
  // Where the program writes dragged data before it adds it.
  QString drop_folder() const { return dir.path() + "/tessarine-drop"; }

  // A library with one board, which the window shows when it opens; with a
  // picture on it when one is named.
  void with_board_shown(const std::string& title, const QString& picture = {}) {
    auto lib = tessarine::Library::open(library().toStdString());
    ASSERT_TRUE(lib);
    auto board = tessarine::edits::create_board(*lib, title);
    ASSERT_TRUE(board);
    if (!picture.isEmpty()) {
      auto item = tessarine::edits::add_item(
          *lib, tessarine::Item::create(*board, tessarine::ItemKind::Image),
          tessarine::store::AssetSource(std::filesystem::path(picture.toStdString())));
      ASSERT_TRUE(item);
    }
    write_prefs("{\"lastBoard\":\"" + board->str() + "\"}");
  }

  // A free-canvas board shown at zoom 1, so that a distance on the screen is the same
  // distance on the canvas.
  tessarine::Id with_canvas_board_shown(const std::string& title) {
    auto lib = tessarine::Library::open(library().toStdString());
    EXPECT_TRUE(lib);
    if (!lib) return {};
    tessarine::Board board = tessarine::Board::create(title);
    board.layout = tessarine::BoardLayout::Canvas;
    auto id = tessarine::edits::add_board(*lib, std::move(board));
    EXPECT_TRUE(id);
    if (!id) return {};
    write_prefs("{\"lastBoard\":\"" + id->str() + "\",\"canvasViews\":{\"" + id->str() +
                "\":{\"x\":0,\"y\":0,\"zoom\":1}}}");
    return *id;
  }

  void write_prefs(const std::string& json) {
    QFile prefs(dir.path() + "/home/data/prefs.json");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QByteArray::fromStdString(json));
  }

  // The library as the program left it on disk.
  tessarine::Library read_library() const {
    auto lib = tessarine::Library::open(library().toStdString());
    EXPECT_TRUE(lib);
    return lib ? std::move(*lib) : tessarine::Library{};
  }
  QStringList drop_files() const {
    return QDir(drop_folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
};

std::vector<const tessarine::Item*> images_of(const tessarine::Library& lib) {
  std::vector<const tessarine::Item*> out;
  for (const auto& [id, item] : lib.items) {
    if (item->kind == tessarine::ItemKind::Image) out.push_back(&*item);
  }
  return out;
}

}  // namespace

TEST(AddingE2E, ALinkPastedFromAnotherProgramBecomesABookmarkFile) {
  Home home;
  home.env.insert("TESSARINE_DEBUG", "1");
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty()) << app.log().toStdString();
  // Keys pressed before the window's first frame could reach a window still being put together.
  ASSERT_TRUE(app.wait_log("first frame", kPatience)) << app.log().toStdString();

  // xclip stays in the foreground (-quiet) and hands the text out until it is stopped.
  const QString link = QStringLiteral("https://example.com/a");
  QProcess clip;
  clip.start("xclip", {"-quiet", "-selection", "clipboard"});
  ASSERT_TRUE(clip.waitForStarted(5000));
  clip.write(link.toUtf8());
  clip.waitForBytesWritten(5000);
  clip.closeWriteChannel();
  ASSERT_TRUE(wait_for([&] {
    return run_tool("xclip", {"-o", "-selection", "clipboard"}, 2000) == link;
  })) << "the clipboard never held the link";

  const auto pasted = [&] {
    for (const QString& f : files_below(home.library(), "*.json"))
      if (f.contains("/items/") && read_all(f).contains("\"url\": \"" + link.toUtf8() + "\""))
        return true;
    return false;
  };
  // On a loaded machine the key press can be lost on its way through the X server: press once
  // more when nothing came of it, as a user would.
  bool done = false;
  for (int attempt = 0; attempt < 3 && !done; ++attempt) {
    if (attempt > 0) std::fprintf(stderr, "nothing pasted; pressing Ctrl+V once more\n");
    focus(window);
    xdotool({"key", "--clearmodifiers", "ctrl+v"});
    done = wait_for(pasted, 5000);
  }
  EXPECT_TRUE(done) << "focus: " << xdotool_output({"getwindowfocus"}).toStdString() << " window "
                    << window.toStdString() << "\n"
                    << app.log().toStdString();
  clip.kill();
  clip.waitForFinished(2000);
}

// Drags the source window's files onto the point of the screen.
void drag_onto(RunningTessarine& source, int x, int y) {
  const QString window = wait_window(source.pid());
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(source.wait_output("ready"));
  xdotool({"mousemove", "--sync", "1400", "860"});
  xdotool({"mousedown", "1"});
  ASSERT_TRUE(source.wait_output("drag started"));
  // A drag follows the pointer in steps, as a hand moves it.
  for (int i = 1; i <= 10; ++i) {
    xdotool({"mousemove", QString::number(1400 + (x - 1400) * i / 10),
             QString::number(860 + (y - 860) * i / 10)});
    QThread::msleep(60);
  }
  QThread::msleep(300);
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(source.wait_output("drag ended"));
}

TEST(AddingE2E, APictureDraggedInFromAnotherProgramBecomesAnImageWithTheSameBytes) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/adding/dot.png");
  const QByteArray bytes = read_all(png);
  ASSERT_FALSE(bytes.isEmpty());
  home.with_board_shown("Drops");
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.log().toStdString();
  QThread::msleep(500);

  RunningTessarine source(DRAG_SOURCE_EXE, {"1370", "830", png}, home.env, home.dir.path());
  drag_onto(source, 600, 500);

  QStringList pictures;
  EXPECT_TRUE(wait_for([&] {
    pictures = files_below(home.library(), "*.png");
    return !pictures.isEmpty();
  }));
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_EQ(read_all(pictures[0]), bytes);
  EXPECT_TRUE(QFile::exists(png));  // the user's file stays where it was
}

TEST(AddingE2E, ACardDraggedOutGivesTheOtherProgramItsOriginalFile) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/adding/dot.png");
  home.with_board_shown("Drops", png);
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.log().toStdString();
  QThread::msleep(800);
  RunningTessarine target(DRAG_SOURCE_EXE, {"1380", "300", "--target"}, home.env, home.dir.path());
  ASSERT_TRUE(target.wait_output("ready"));
  ASSERT_FALSE(wait_window(target.pid()).isEmpty());

  // The board's only card, in the first row of the board body.
  xdotool({"mousemove", "--sync", QString::number(kCardX), QString::number(kCardY)});
  xdotool({"mousedown", "1"});
  for (int i = 1; i <= 12; ++i) {
    xdotool({"mousemove", QString::number(kCardX + (1410 - kCardX) * i / 12),
             QString::number(kCardY + (400 - kCardY) * i / 12)});
    QThread::msleep(60);
  }
  QThread::msleep(300);
  xdotool({"mouseup", "1"});

  ASSERT_TRUE(target.wait_output("dropped ")) << app.log().toStdString();
  const QString line = target.output().section("dropped ", 1).section('\n', 0, 0);
  EXPECT_TRUE(line.startsWith(home.library())) << line.toStdString();
  EXPECT_EQ(read_all(line), read_all(png));
}

// Drags what the source window is started with (`args` after its place) onto the point until
// `arrived` holds. Synthetic input on a bare X server now and then loses the end of a drag
// before it reaches the program; such a drag is made once more, as a hand would. A drop that
// arrives twice still fails `arrived`.
bool drag_from_source_until(Home& home, const QStringList& args, int x, int y,
                            const std::function<bool()>& arrived) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      RunningTessarine source(DRAG_SOURCE_EXE, QStringList{"1370", "830"} + args, home.env,
                              home.dir.path());
      drag_onto(source, x, y);
      if (source.output().contains("not taken")) std::fprintf(stderr, "the drop was not taken\n");
    }
    if (wait_for(arrived, 8000)) return true;
    std::fprintf(stderr, "no drop arrived; dragging once more\n");
  }
  return false;
}

QString listed(const QStringList& names) { return names.join(QStringLiteral(", ")); }

TEST(AddingE2E, PictureDataDraggedInBecomesOneImageAndLeavesNoFileInTheDropFolder) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/adding/dot.png");
  QImage picture(24, 16, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 10, y * 15, 128));
  const QString jpeg = home.dir.path() + "/photo.jpg";
  const QString plain = home.dir.path() + "/plain.png";
  ASSERT_TRUE(picture.save(jpeg, "JPEG") && picture.save(plain, "PNG"));
  home.with_board_shown("Drops");
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.log().toStdString();
  QThread::msleep(500);

  struct Case {
    const char* name;
    QStringList source;
    QByteArray bytes;  // the asset's exact content; empty: the picture's pixels
  };
  const Case cases[] = {
      {"PNG data", {"--data", "image/png", png}, read_all(png)},
      {"JPEG data", {"--data", "image/jpeg", jpeg}, read_all(jpeg)},
      {"a picture offered only as an image", {"--image", plain}, {}},
  };
  std::set<std::string> seen;  // ids of the images already there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tessarine::Library lib;
    EXPECT_TRUE(drag_from_source_until(home, c.source, 600, 500, [&] {
      lib = home.read_library();
      return images_of(lib).size() == seen.size() + 1;
    })) << app.log().toStdString();
    const tessarine::Item* added = nullptr;
    for (const tessarine::Item* item : images_of(lib))
      if (seen.insert(item->id.str()).second) added = item;
    ASSERT_NE(added, nullptr);
    // The drop folder's file name is none the user gave.
    EXPECT_EQ(added->title, "");
    const auto asset = tessarine::store::asset_path(lib, *added);
    ASSERT_TRUE(asset);
    const QString asset_file = QString::fromStdString(asset->string());
    if (!c.bytes.isEmpty()) {
      EXPECT_EQ(read_all(asset_file), c.bytes);
    } else {
      EXPECT_EQ(QImage(asset_file).convertToFormat(QImage::Format_RGB32), picture);
    }
    EXPECT_TRUE(wait_for([&] { return home.drop_files().isEmpty(); }, 3000))
        << listed(home.drop_files()).toStdString();
  }
  // Each drop was added once.
  QThread::msleep(500);
  EXPECT_EQ(images_of(home.read_library()).size(), std::size(cases));
}

TEST(AddingE2E, PictureDataDroppedOnACanvasBoardLandsWhereItWasDropped) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/adding/dot.png");
  const tessarine::Id board = home.with_canvas_board_shown("Canvas");
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.log().toStdString();
  QThread::msleep(500);

  // Two drops 300 to the right and 100 down of each other; at zoom 1 their cards lie as far
  // apart on the canvas, whatever the window's own offset of the canvas is.
  std::vector<tessarine::CanvasRect> rects;
  for (QPoint at : {QPoint(500, 450), QPoint(800, 550)}) {
    tessarine::Library lib;
    ASSERT_TRUE(drag_from_source_until(home, {"--data", "image/png", png}, at.x(), at.y(), [&] {
      lib = home.read_library();
      size_t placed = 0;
      for (const tessarine::Item* item : images_of(lib)) placed += item->canvas ? 1 : 0;
      return placed == rects.size() + 1;
    })) << app.log().toStdString();
    for (const tessarine::Item* item : images_of(lib)) {
      EXPECT_EQ(item->board, board);
      if (!item->canvas) continue;
      const bool known = std::any_of(rects.begin(), rects.end(), [&](const auto& r) {
        return r.x == item->canvas->x && r.y == item->canvas->y;
      });
      if (!known) rects.push_back(*item->canvas);
    }
  }
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_NEAR(rects[1].x - rects[0].x, 300, 1);
  EXPECT_NEAR(rects[1].y - rects[0].y, 100, 1);
  EXPECT_TRUE(home.drop_files().isEmpty()) << listed(home.drop_files()).toStdString();
}
