// The application as a person meets it: started on this X server, looked at and driven with
// xdotool. Each test uses a temporary TESSARINE_HOME.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"

using namespace tessarine::testing_support;

namespace {

// Starts the built program as a child process with a throwaway home and judges it from outside, by
// window geometry, log text, exit code and the files it leaves. A test builds a Home, adjusts its
// environment and only then constructs the process, because later changes to env would not reach
// it. Home is declared first so that its folder is destroyed after the process that uses it. Keys
// and clicks are sent once a window or a log line shows that the program is listening. The key
// test drives the separate probe executable instead and reads its printed lines.
struct Home {
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  Home() {
    env.insert("TESSARINE_HOME", dir.path() + "/home");
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TESSARINE_DEBUG", "");
    env.remove("TESSARINE_LANG");
    env.insert("QT_QPA_PLATFORM", "xcb");
  }
};

// Ctrl+Q until the program ends, its exit code or -1: with no window manager a key pressed
// while the new window is still settling can be lost on a loaded machine.
int quit_from_keyboard(RunningTessarine& app, const QString& window) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    focus(window);
    xdotool({"key", "--clearmodifiers", "ctrl+q"});
    // -1 means still running, so any real exit code ends the loop, a failing one too; callers
    // compare with 0. Three lost key presses cost about 15 seconds.
    if (const int code = app.wait_exit(5000); code != -1) return code;
  }
  return -1;
}

}  // namespace

TEST(Startup, OpensCentredWithItsTitleAndQuitsCleanly) {
  Home home;
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty()) << app.log().toStdString();
  EXPECT_EQ(xdotool_output({"getwindowname", window}), "Tessarine");
  QString geometry = xdotool_output({"getwindowgeometry", window});
  // Centred leaves half the spare room on each side: (1440 - 1280) / 2 = 80 and (900 - 840) / 2 =
  // 30, so these numbers hold on a 1440x900 screen.
  EXPECT_TRUE(geometry.contains("Position: 80,30")) << geometry.toStdString();
  EXPECT_TRUE(geometry.contains("Geometry: 1280x840")) << geometry.toStdString();
  EXPECT_TRUE(app.wait_log("[DEBUG] launched in ")) << app.log().toStdString();
  EXPECT_EQ(quit_from_keyboard(app, window), 0);
}

TEST(Startup, LaunchLineOnlyUnderDebug) {
  Home home;
  // Has to come before the process is constructed, which is handed the environment.
  home.env.remove("TESSARINE_DEBUG");
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());
  EXPECT_EQ(quit_from_keyboard(app, window), 0);
  // Checked after the exit, when no late line can still arrive and make the absence meaningless.
  EXPECT_FALSE(app.log().contains("launched in"));
}

TEST(Startup, SmallScreenCutsTheWindow) {
  Home home;
  // With bash -c the argument after the script becomes $0, here the program. The script polls up
  // to 100 times, 0.1 s apart, for a visible window of that process, prints its geometry, then
  // kills the program and waits for it.
  QString script = QStringLiteral(
      "\"$0\" & p=$!; for i in $(seq 100); do w=$(xdotool search --onlyvisible --pid $p | tail "
      "-1); "
      "[ -n \"$w\" ] && break; sleep 0.1; done; xdotool getwindowgeometry $w; kill $p; wait $p");
  QProcess p;
  p.setProcessEnvironment(home.env);
  // The screen is smaller than the usual 1280x840 in both directions, so the window is expected to
  // shrink to 1024x768 and sit at 0,0.
  p.start(WITH_XVFB, {"-s", "-screen 0 1024x768x24", "bash", "-c", script, TESSARINE_EXE});
  ASSERT_TRUE(p.waitForFinished(30000));
  QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Position: 0,0")) << out.toStdString();
  EXPECT_TRUE(out.contains("Geometry: 1024x768")) << out.toStdString();
}

TEST(Startup, BadSettingsStillStart) {
  struct Case {
    const char* what;
    std::function<void(Home&)> prepare;
  } cases[] = {
      {"unknown language", [](Home& h) { h.env.insert("TESSARINE_LANG", "xx"); }},
      {"empty language", [](Home& h) { h.env.insert("TESSARINE_LANG", ""); }},
      {"corrupt preferences",
       [](Home& h) {
         // QFile creates no folders, so the data folder must exist before the file is opened for
         // writing.
         QDir().mkpath(h.dir.path() + "/home/data");
         QFile f(h.dir.path() + "/home/data/prefs.json");
         f.open(QIODevice::WriteOnly);
         // The JSON breaks off inside the array. The file is flushed when f goes out of scope,
         // before the program starts.
         f.write("{\"appearance\": \"dark\", \"sort\": [1,2");
       }},
  };
  for (const auto& c : cases) {
    // A new home for each case keeps one case's bad settings out of the next.
    Home home;
    c.prepare(home);
    RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
    QString window = wait_window(app.pid());
    ASSERT_FALSE(window.isEmpty()) << c.what << ": " << app.log().toStdString();
    EXPECT_TRUE(app.wait_log("launched in")) << c.what;
    EXPECT_EQ(quit_from_keyboard(app, window), 0) << c.what;
  }
}

// Without a place for the default library there is nothing to show: the program stops.
TEST(Startup, HomeThatCannotHoldTheDefaultLibraryStops) {
  Home home;
  QFile f(home.dir.path() + "/plain-file");
  // Opening for writing creates the file. A regular file as home means no folder can be made below
  // it.
  f.open(QIODevice::WriteOnly);
  home.env.insert("TESSARINE_HOME", f.fileName());
  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  int code = app.wait_exit(10000);
  EXPECT_NE(code, 0);
  // -1 would also pass the check against 0, so a program that never stopped needs its own check.
  EXPECT_NE(code, -1) << "still running";
  EXPECT_TRUE(app.log().contains("cannot create the default library")) << app.log().toStdString();
}

TEST(OpenFiles, CommandLineAndSecondInstanceReachTheRunningOne) {
  Home home;
  // The relative name is expected back under the working folder and the absolute one unchanged;
  // the space and the percent sign must survive as they are.
  RunningTessarine first(TESSARINE_EXE, {"a b.png", "/tmp/x%y.txt"}, home.env, home.dir.path());
  ASSERT_FALSE(wait_window(first.pid()).isEmpty());
  EXPECT_TRUE(first.wait_log("queued for opening: " + home.dir.path() + "/a b.png"))
      << first.log().toStdString();
  EXPECT_TRUE(first.wait_log("queued for opening: /tmp/x%y.txt"));

  // Sharing the first one's environment, and so its data folder, makes this a second instance: it
  // hands its file over and exits with 0.
  RunningTessarine second(TESSARINE_EXE, {QString::fromUtf8("c\u20ac.txt")}, home.env,
                          home.dir.path());
  EXPECT_EQ(second.wait_exit(10000), 0);
  EXPECT_TRUE(
      first.wait_log("queued for opening: " + home.dir.path() + QString::fromUtf8("/c\u20ac.txt")))
      << first.log().toStdString();
  EXPECT_FALSE(second.log().contains("launched in")) << "the second instance opened no window";

  // Another data folder is another application instance.
  Home other;
  RunningTessarine third(TESSARINE_EXE, {}, other.env, other.dir.path());
  EXPECT_FALSE(wait_window(third.pid()).isEmpty());
}

TEST(Help, OpensItsAddressThroughTheDesktop) {
  Home home;
  // A stand-in for the desktop's opener that notes what it was asked to open.
  QString bin = home.dir.path() + "/bin";
  QDir().mkpath(bin);
  QFile opener(bin + "/xdg-open");
  opener.open(QIODevice::WriteOnly);
  opener.write(("#!/bin/sh\necho \"$@\" >> " + home.dir.path() + "/opened.txt\n").toUtf8());
  // Closed before use: this flushes the script, and Linux refuses to execute a file that is still
  // open for writing.
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Put in front of the old PATH so that this xdg-open is found before an installed one.
  home.env.insert("PATH", bin + ":" + home.env.value("PATH"));

  RunningTessarine app(TESSARINE_EXE, {}, home.env, home.dir.path());
  QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());
  // The window can exist before its content is drawn, and a click on the menu bar would then be
  // lost.
  ASSERT_TRUE(app.wait_log("first frame in"));
  QFile opened(home.dir.path() + "/opened.txt");
  // The Help menu is the last of the bar; its one entry is right below it. On a loaded machine a
  // click can be lost while the menu opens: the menu is closed and opened once more then.
  for (int attempt = 0; attempt < 3 && !opened.exists(); ++attempt) {
    focus(window);
    // Closes a menu the previous attempt may have left open; otherwise the next click on the bar
    // could close it instead of opening it.
    if (attempt > 0) xdotool({"key", "Escape"});
    xdotool({"mousemove", "--window", window, "348", "10", "click", "1"});
    QThread::msleep(400);
    xdotool({"mousemove", "--window", window, "380", "34", "click", "1"});
    wait_until([&] { return opened.exists(); }, 5000);
  }
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << app.log().toStdString();
  // The script appends one line per call, so equality also demands that the opener ran exactly
  // once.
  EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), "https://tessarine.app/help");
  // The command notes its dispatch after it has run, so the line may follow the opener.
  EXPECT_TRUE(app.wait_log("dispatched tessarine::Help")) << app.log().toStdString();
  EXPECT_EQ(quit_from_keyboard(app, window), 0);
}

// Ctrl+E is bound twice, and the focused element decides: FormatCode runs in the note, ExportBoard
// in the grid. The probe runs once per starting focus, and each run sends only the cases meant for
// it.
TEST(Keys, ShiftedBindingsWithRealKeyEvents) {
  struct Case {
    const char* focus;
    const char* keys;
    const char* expected;
  } cases[] = {
      {"--focus=note", "ctrl+shift+8", "ran tessarine::FormatBullets in detail"},
      {"--focus=note", "ctrl+shift+7", "ran tessarine::FormatNumbers in detail"},
      {"--focus=note", "ctrl+shift+9", "ran tessarine::FormatChecklist in detail"},
      {"--focus=note", "ctrl+e", "ran tessarine::FormatCode in detail"},
      {"--focus=grid", "ctrl+e", "ran tessarine::ExportBoard in workspace"},
      {"--focus=grid", "ctrl+equal", "ran tessarine::ZoomIn in workspace"},
      {"--focus=grid", "ctrl+plus", "ran tessarine::ZoomIn in workspace"},
      {"--focus=grid", "ctrl+minus", "ran tessarine::ZoomOut in workspace"},
      {"--focus=grid", "BackSpace", "ran tessarine::DeleteSelection in workspace"},
  };
  for (const char* where : {"--focus=note", "--focus=grid"}) {
    Home home;
    RunningTessarine probe(KEY_PROBE_EXE, {where}, home.env, home.dir.path());
    // The probe prints this after setting its focus, so keys sent from here on reach the chosen
    // widget.
    ASSERT_TRUE(probe.wait_output("ready")) << probe.log().toStdString();
    QString window = wait_window(probe.pid());
    ASSERT_FALSE(window.isEmpty());
    focus(window);
    for (const auto& c : cases) {
      if (std::string(c.focus) != where) continue;
      xdotool({"key", c.keys});
      EXPECT_TRUE(probe.wait_output(c.expected, 5000)) << where << " " << c.keys << "\n"
                                                       << probe.output().toStdString();
    }
    xdotool({"key", "ctrl+q"});
    EXPECT_EQ(probe.wait_exit(), 0);
    if (std::string(where) == "--focus=note") {
      // The output is complete after the exit, so this shows that one press of Ctrl+E did not run
      // the outer command as well.
      EXPECT_FALSE(probe.output().contains("ExportBoard")) << "the note editor's binding won";
    }
  }
}
