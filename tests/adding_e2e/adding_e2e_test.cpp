// Adding content to the real application from outside: a link pasted from
// another program's clipboard and a picture dragged in from another program's
// window, checked in the files of the library. Runs on an X server of its own
// (tools/with-xvfb).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "tessarine/library/assets.hpp"
#include "tessarine/library/edits.hpp"
#include "tessarine/library/open.hpp"

namespace {

// The exit code is not looked at: a program that cannot start simply yields an empty string.
QString run(const QString& program, const QStringList& args, int timeout_ms = 10000) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(timeout_ms);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString xdotool(const QStringList& args) { return run(QStringLiteral("xdotool"), args); }

// Polls about every 100 ms. The condition runs many times, so it must bear repeating, and it gets
// one last try after the deadline in case it came true during the final sleep.
bool wait_for(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

// An unreadable file and an empty one both give an empty array.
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

// A child process that lives as long as this object. The tests declare it after Home, so it is
// killed before the temporary directory it works in is removed, even when an ASSERT leaves the
// test early.
class Program {
 public:
  Program(const QString& exe, const QStringList& args, const QProcessEnvironment& env) {
    process_.setProcessEnvironment(env);
    process_.start(exe, args);
    EXPECT_TRUE(process_.waitForStarted(5000));
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  qint64 pid() const { return process_.processId(); }
  // Reading drains the pipe, so the text is gathered in out_. Whatever was printed before a wait
  // began can still be found, and a matched line can be read again afterwards.
  QString output() {
    out_ += QString::fromUtf8(process_.readAllStandardOutput());
    return out_;
  }
  QString errors() { return err_ += QString::fromUtf8(process_.readAllStandardError()); }
  bool wait_output(const QString& text, int ms = 10000) {
    return wait_for(
        [&] {
          // Lets QProcess take in new data without a running event loop.
          process_.waitForReadyRead(50);
          return output().contains(text);
        },
        ms);
  }

 private:
  QProcess process_;
  QString out_, err_;
};

// Gives the last id when xdotool lists several windows, and an empty string when none became
// visible in time.
QString wait_window(qint64 pid) {
  QString found;
  wait_for([&] {
    QString ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}).trimmed();
    if (!ids.isEmpty()) found = ids.split('\n').last();
    return !found.isEmpty();
  });
  return found;
}

// Where the first card of a board sits on the screen with the window at its
// usual place.
constexpr int kCardX = 200;
constexpr int kCardY = 260;

// A throwaway home below a temporary directory. Programs find it through env, while library()
// gives the test the same place on disk.
struct Home {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Home() {
    env.insert("TESSARINE_HOME", dir.path() + "/home");
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TMPDIR", dir.path());
    env.remove("TESSARINE_LANG");
    // xdotool speaks to an X server, so the programs must open X windows.
    env.insert("QT_QPA_PLATFORM", "xcb");
  }
  QString library() const { return dir.path() + "/home/data/Tessarine Library"; }

  // A library with one board, which the window shows when it opens; with a
  // picture on it when one is named.
  void with_board_shown(const std::string& title, const QString& picture = {}) {
    // Has to run before the application starts, as the board to show is named in a file written
    // here.
    auto lib = tessarine::Library::open(library().toStdString());
    ASSERT_TRUE(lib);
    auto board = tessarine::create_board(*lib, title);
    ASSERT_TRUE(board);
    if (!picture.isEmpty()) {
      auto item =
          tessarine::add_item(*lib, tessarine::Item::create(*board, tessarine::ItemKind::Image),
                              tessarine::AssetSource(std::filesystem::path(picture.toStdString())));
      ASSERT_TRUE(item);
    }
    // QFile creates no directories, so this counts on the data directory being there once the
    // library below it has been opened.
    QFile prefs(dir.path() + "/home/data/prefs.json");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QByteArray::fromStdString("{\"lastBoard\":\"" + board->str() + "\"}"));
  }
};

}  // namespace

TEST(AddingE2E, ALinkPastedFromAnotherProgramBecomesABookmarkFile) {
  Home home;
  Program app(TESSARINE_EXE, {}, home.env);
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty()) << app.errors().toStdString();

  QProcess clip;
  clip.start("xclip", {"-selection", "clipboard"});
  ASSERT_TRUE(clip.waitForStarted(5000));
  clip.write("https://example.com/a");
  clip.waitForBytesWritten(5000);
  // xclip reads its input to the end before offering it as the clipboard, so the channel has to be
  // closed first.
  clip.closeWriteChannel();
  QThread::msleep(300);

  // The key press below names no window and goes to whichever has the focus.
  xdotool({"windowfocus", "--sync", window});
  QThread::msleep(300);
  xdotool({"key", "ctrl+v"});

  // The match includes the single blank after the colon, so it depends on how the item files are
  // laid out. A file caught before it is complete just fails to match and is read again on the
  // next round.
  EXPECT_TRUE(wait_for([&] {
    for (const QString& f : files_below(home.library(), "*.json"))
      if (f.contains("/items/") && read_all(f).contains("\"url\": \"https://example.com/a\""))
        return true;
    return false;
  })) << app.errors().toStdString();
  clip.kill();
  clip.waitForFinished(2000);
}

// Drags the source window's files onto the point of the screen.
void drag_onto(Program& source, int x, int y) {
  const QString window = wait_window(source.pid());
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(source.wait_output("ready"));
  // The caller opens the source at 1370,830 and it is 60 pixels square, so this point is its
  // middle.
  xdotool({"mousemove", "--sync", "1400", "860"});
  xdotool({"mousedown", "1"});
  // The source starts its drag on the press, so the pointer may move once this is printed.
  ASSERT_TRUE(source.wait_output("drag started"));
  // A drag follows the pointer in steps, as a hand moves it.
  for (int i = 1; i <= 10; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target. For 600,500 the
    // first step is 1320,824 and the tenth 600,500.
    xdotool({"mousemove", QString::number(1400 + (x - 1400) * i / 10),
             QString::number(860 + (y - 860) * i / 10)});
    QThread::msleep(60);
  }
  QThread::msleep(300);
  xdotool({"mouseup", "1"});
  // Printed once the drag is over, whether or not the drop was taken, so the caller still has to
  // look at the library.
  EXPECT_TRUE(source.wait_output("drag ended"));
}

TEST(AddingE2E, APictureDraggedInFromAnotherProgramBecomesAnImageWithTheSameBytes) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/adding_e2e/dot.png");
  const QByteArray bytes = read_all(png);
  ASSERT_FALSE(bytes.isEmpty());
  home.with_board_shown("Drops");
  Program app(TESSARINE_EXE, {}, home.env);
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.errors().toStdString();
  QThread::msleep(500);

  // The third argument is the file to carry; the first two place the window where drag_onto
  // presses.
  Program source(DRAG_SOURCE_EXE, {"1370", "830", png}, home.env);
  drag_onto(source, 600, 500);

  QStringList pictures;
  EXPECT_TRUE(wait_for([&] {
    pictures = files_below(home.library(), "*.png");
    return !pictures.isEmpty();
  }));
  // Stops here unless there is exactly one picture, which also keeps the index below valid.
  ASSERT_EQ(pictures.size(), 1);
  EXPECT_EQ(read_all(pictures[0]), bytes);
  EXPECT_TRUE(QFile::exists(png));  // the user's file stays where it was
}

TEST(AddingE2E, ACardDraggedOutGivesTheOtherProgramItsOriginalFile) {
  Home home;
  const QString png = QStringLiteral(TESSARINE_SOURCE_DIR "/tests/adding_e2e/dot.png");
  // The picture is copied from a known file, so the bytes dropped at the end can be compared with
  // it.
  home.with_board_shown("Drops", png);
  Program app(TESSARINE_EXE, {}, home.env);
  ASSERT_FALSE(wait_window(app.pid()).isEmpty()) << app.errors().toStdString();
  QThread::msleep(800);
  // As a target the window is 200 pixels square, covering 1380 to 1579 across and 300 to 499 down,
  // so the drag's end at 1410,400 falls inside it.
  Program target(DRAG_SOURCE_EXE, {"1380", "300", "--target"}, home.env);
  ASSERT_TRUE(target.wait_output("ready"));
  ASSERT_FALSE(wait_window(target.pid()).isEmpty());

  // The board's only card, in the first row of the board body.
  xdotool({"mousemove", "--sync", QString::number(kCardX), QString::number(kCardY)});
  xdotool({"mousedown", "1"});
  for (int i = 1; i <= 12; ++i) {
    // The first of the twelve steps goes from 200,260 to 300,271, and the last reaches 1410,400.
    xdotool({"mousemove", QString::number(kCardX + (1410 - kCardX) * i / 12),
             QString::number(kCardY + (400 - kCardY) * i / 12)});
    QThread::msleep(60);
  }
  QThread::msleep(300);
  xdotool({"mouseup", "1"});

  ASSERT_TRUE(target.wait_output("dropped ")) << app.errors().toStdString();
  // Takes what follows the first "dropped " up to the line end: "ready", then "dropped /a/b.png",
  // gives "/a/b.png".
  const QString line = target.output().section("dropped ", 1).section('\n', 0, 0);
  // The path must lie in the library, which shows that the card handed over the stored file and
  // not the picture it was added from.
  EXPECT_TRUE(line.startsWith(home.library())) << line.toStdString();
  EXPECT_EQ(read_all(line), read_all(png));
}
