// Keyboard layouts end to end, on an X server of the test's own switched with setxkbmap: the
// platform reads the layout and reports its changes, and shortcuts written in US key names
// work from the keys a French or German user presses.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"

using namespace tessarine::testing_support;

namespace {

bool set_layout(const QString& layout) {
  return QProcess::execute(QStringLiteral("setxkbmap"), {layout}) == 0;
}

// The layout the X server has now, as setxkbmap reports it.
QString server_layout() {
  const QString query = run_tool(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
  for (const QString& line : query.split('\n')) {
    if (line.startsWith(QLatin1String("layout:"))) return line.mid(7).trimmed();
  }
  return {};
}

// Switches the server's layout and checks that the server took it.
bool switch_layout(const QString& layout) {
  return set_layout(layout) && server_layout() == layout;
}

#define SWITCH_LAYOUT(layout)        \
  ASSERT_TRUE(switch_layout(layout)) \
      << "setxkbmap " << (layout) << " left the server on " << server_layout().toStdString()

// A helper program whose standard output is read line by line.
class Probe {
 public:
  Probe(const QString& exe, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.start(exe, args);
  }
  ~Probe() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  bool wait_out(const QString& text, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      process_.waitForReadyRead(50);
      out_ += QString::fromUtf8(process_.readAllStandardOutput());
      if (out_.contains(text)) return true;
    }
    return false;
  }
  const QString& out() const { return out_; }
  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  QString out_;
};

}  // namespace

TEST(KeyboardLayouts, ReadAndChangesReported) {
  SWITCH_LAYOUT("fr");
  Probe probe(LAYOUT_PROBE_EXE, {});
  EXPECT_TRUE(probe.wait_out("layout fr French")) << probe.out().toStdString();
  ASSERT_TRUE(set_layout("de"));
  EXPECT_TRUE(probe.wait_out("changed de German")) << probe.out().toStdString();
  ASSERT_TRUE(set_layout("us"));
  EXPECT_TRUE(probe.wait_out("changed us English (US)")) << probe.out().toStdString();
}

TEST(KeyboardLayouts, FrenchDigitRowShowsBoardsAndAllItems) {
  SWITCH_LAYOUT("fr");
  QTemporaryDir home;
  RunningTessarine app(TESSARINE_EXE, home.path());
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(wait_until([&] { return app.log().contains("first frame in"); }, 20000))
      << app.log().toStdString();
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());
  // The keys marked 2 and 1 type "é" and "&" on AZERTY; xdotool finds them by that symbol.
  struct Step {
    const char* keys;
    const char* dispatched;
  } steps[] = {{"ctrl+eacute", "dispatched tessarine::ShowAllItems"},
               {"ctrl+ampersand", "dispatched tessarine::ShowBoards"}};
  for (const auto& step : steps) {
    // A key pressed while the new window is still settling can be lost on a loaded machine.
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
      focus(window);
      xdotool({"key", "--clearmodifiers", step.keys});
      seen = wait_until([&] { return app.log().contains(step.dispatched); }, 4000);
    }
    EXPECT_TRUE(seen) << step.keys << "\n" << app.log().toStdString();
  }
  set_layout("us");
}

TEST(KeyboardLayouts, GermanCtrlShift8MakesBulletsInTheNoteEditor) {
  SWITCH_LAYOUT("de");
  Probe probe(KEY_PROBE_EXE, {"--focus=note"});
  ASSERT_TRUE(probe.wait_out("ready"));
  const QString window = wait_window(probe.pid());
  ASSERT_FALSE(window.isEmpty());
  focus(window);
  // On QWERTZ Shift+8 types "("; Shift+7 "/" and Shift+9 ")".
  for (auto [keys, expected] : {std::pair{"ctrl+shift+8", "ran tessarine::FormatBullets"},
                                std::pair{"ctrl+shift+7", "ran tessarine::FormatNumbers"},
                                std::pair{"ctrl+shift+9", "ran tessarine::FormatChecklist"}}) {
    xdotool({"key", keys});
    EXPECT_TRUE(probe.wait_out(expected, 5000)) << keys << "\n" << probe.out().toStdString();
  }
  xdotool({"key", "ctrl+q"});
  set_layout("us");
}

// The same keys in the program's own note editor: the new note's file gets the bulleted line.
TEST(KeyboardLayouts, GermanCtrlShift8MakesBulletsInTheProgramsNoteEditor) {
  SWITCH_LAYOUT("de");
  QTemporaryDir home;
  RunningTessarine app(TESSARINE_EXE, home.path());
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(wait_until([&] { return app.log().contains("first frame in"); }, 30000))
      << app.log().toStdString();
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    focus(window);
    xdotool({"key", "--clearmodifiers", "ctrl+n"});
    opened = wait_until([&] { return app.log().contains("in the editor"); }, 4000);
  }
  ASSERT_TRUE(opened) << app.log().toStdString();
  QThread::msleep(300);
  xdotool({"type", "--delay", "30", "x"});
  xdotool({"key", "ctrl+shift+8"});
  EXPECT_TRUE(wait_until([&] { return app.log().contains("dispatched tessarine::FormatBullets"); }))
      << app.log().toStdString();
  // Saved after the pause that follows the command.
  auto note_file_holds = [&](const QString& text) {
    QDirIterator it(home.path() + "/data", {"*.json"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8())) return true;
    }
    return false;
  };
  EXPECT_TRUE(wait_until([&] { return note_file_holds(R"("text": "- x")"); }, 4000))
      << app.log().toStdString();
  set_layout("us");
}
