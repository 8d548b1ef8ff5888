// The board views in a window of their own on this X server, driven with xdotool like a person
// would: dragging, rubber-banding and resizing cards, clicks with modifiers, the zoom keys, and
// screenshots of rows and canvas in both appearances.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <map>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"

using namespace tessarine::testing_support;

namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

// The demonstration window, its output and its window id.
QProcessEnvironment demo_environment() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

class Demo {
 public:
  explicit Demo(const QStringList& args)
      : program_(BOARD_DEMO_EXE, args, demo_environment(), folder_.path()) {
    EXPECT_TRUE(wait_out("ready", 20000)) << output().toStdString();
    static const QRegularExpression line(R"(rect (\d+) (\S+) (-?\d+) (-?\d+) (\d+) (\d+))");
    for (const auto& m : line.globalMatch(output())) {
      rects[m.captured(1).toInt()] = {m.captured(3).toInt(), m.captured(4).toInt(),
                                      m.captured(5).toInt(), m.captured(6).toInt()};
    }
    window = wait_window(program_.pid());
    focus(window);
  }

  bool wait_out(const QString& text, int ms = 5000) { return program_.wait_output(text, ms); }
  void move(int x, int y) {
    xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    QThread::msleep(30);
  }
  void drag(int x0, int y0, int x1, int y1, const QString& key = {}) {
    move(x0, y0);
    if (!key.isEmpty()) xdotool({"keydown", key});
    xdotool({"mousedown", "1"});
    for (int i = 1; i <= 12; ++i) move(x0 + (x1 - x0) * i / 12, y0 + (y1 - y0) * i / 12);
    xdotool({"mouseup", "1"});
    if (!key.isEmpty()) xdotool({"keyup", key});
    QThread::msleep(150);
  }
  void click(int x, int y, const QString& key = {}) {
    move(x, y);
    if (!key.isEmpty()) xdotool({"keydown", key});
    xdotool({"click", "1"});
    if (!key.isEmpty()) xdotool({"keyup", key});
    QThread::msleep(150);
  }
  QString output() { return program_.output(); }

  std::map<int, Rect> rects;
  QString window;

 private:
  QTemporaryDir folder_;  // its error output
  RunningTessarine program_;
};

TEST(BoardE2E, CanvasDragBandAndResize) {
  Demo demo({"--canvas"});
  ASSERT_FALSE(demo.window.isEmpty());
  ASSERT_GE(demo.rects.size(), 3u) << demo.output().toStdString();
  const Rect a = demo.rects[0];

  demo.drag(a.cx(), a.cy(), a.cx() + 90, a.cy() + 50);
  EXPECT_TRUE(demo.wait_out("step Move")) << demo.output().toStdString();

  // A band from empty space below the cards' top edge across the first row.
  demo.drag(5, 65, demo.rects[2].cx(), demo.rects[2].cy());
  EXPECT_TRUE(demo.wait_out("selection 3") ||
              demo.output().contains(QRegularExpression("selection [3-9]")))
      << demo.output().toStdString();

  // One card selected shows its handle at the bottom-right corner; dragging it resizes.
  const Rect c = demo.rects[2];
  demo.click(c.cx(), c.cy());
  EXPECT_TRUE(demo.wait_out("selection 1"));
  demo.drag(c.x + c.w - 5, c.y + c.h - 5, c.x + c.w + 60, c.y + c.h + 60);
  EXPECT_TRUE(demo.wait_out("step Resize")) << demo.output().toStdString();

  xdotool({"key", "ctrl+equal"});
  EXPECT_TRUE(demo.wait_out("canvas zoom")) << demo.output().toStdString();
}

TEST(BoardE2E, RowsClicksWithModifiersAndZoomKeys) {
  Demo demo({});
  ASSERT_GE(demo.rects.size(), 6u) << demo.output().toStdString();
  demo.click(demo.rects[0].cx(), demo.rects[0].cy());
  EXPECT_TRUE(demo.wait_out("selection 1"));
  demo.click(demo.rects[2].cx(), demo.rects[2].cy(), "ctrl");
  EXPECT_TRUE(demo.wait_out("selection 2"));
  demo.click(demo.rects[5].cx(), demo.rects[5].cy(), "shift");
  EXPECT_TRUE(demo.wait_out("selection 4"));  // from the anchor, 2, to 5
  xdotool({"key", "ctrl+equal"});
  EXPECT_TRUE(demo.wait_out("grid zoom 1.15")) << demo.output().toStdString();
  xdotool({"key", "ctrl+minus"});
  EXPECT_TRUE(demo.wait_out("grid zoom 1\n")) << demo.output().toStdString();
}

TEST(BoardE2E, Screenshots) {
  QDir().mkpath(SHOTS_DIR);
  struct Shot {
    QStringList args;
    const char* name;
  };
  const Shot shots[] = {{{}, "rows-light"},
                        {{"--dark"}, "rows-dark"},
                        {{"--canvas"}, "canvas-light"},
                        {{"--canvas", "--dark"}, "canvas-dark"}};
  for (const Shot& s : shots) {
    Demo demo(s.args);
    ASSERT_FALSE(demo.window.isEmpty());
    QThread::msleep(600);  // pictures decode off the main thread
    const QString file = QString(SHOTS_DIR) + "/" + s.name + ".png";
    run_tool("import", {"-window", demo.window, file});
    EXPECT_GT(QFileInfo(file).size(), 10000) << s.name;
  }
}

}  // namespace
