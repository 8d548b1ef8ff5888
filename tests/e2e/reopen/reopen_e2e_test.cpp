// Starting the program again while it runs, as a launcher does, under a real window manager:
// the running window comes back from minimised, in front and active, and the new start ends.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"

using namespace tessarine::testing_support;

namespace {

// A window manager of the test's own on this X server, as users have one.
class WindowManager {
 public:
  WindowManager() {
    process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    process_.waitForStarted(5000);
    // Openbox is ready once it has claimed the screen's supporting-WM property.
    wait_until([] {
      return run_tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
          .contains("window id");
    });
  }
  ~WindowManager() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }

 private:
  QProcess process_;
};

// "Normal" or "Iconic" from the window's WM_STATE.
QString wm_state(const QString& window) {
  QString out = run_tool(QStringLiteral("xprop"), {"-id", window, "WM_STATE"});
  if (out.contains("Iconic")) return "Iconic";
  if (out.contains("Normal")) return "Normal";
  return out.trimmed();
}

}  // namespace

TEST(Reopen, SecondStartRestoresAndRaisesTheMinimisedWindow) {
  WindowManager wm;
  QTemporaryDir home;
  RunningTessarine app(TESSARINE_EXE, home.path());
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(wait_until([&] { return app.log().contains("first frame in"); }, 20000))
      << app.log().toStdString();
  const QString window = wait_window(app.pid());
  ASSERT_FALSE(window.isEmpty());

  xdotool({"windowminimize", "--sync", window});
  ASSERT_TRUE(wait_until([&] { return wm_state(window) == "Iconic"; }))
      << wm_state(window).toStdString();

  // The second start, as a launcher makes it: same data, a startup id in its environment.
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARINE_HOME", home.path());
  env.insert("TESSARINE_OFFLINE", "1");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DESKTOP_STARTUP_ID", "tessarine-test-launch");
  second.setProcessEnvironment(env);
  second.start(TESSARINE_EXE, {});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  EXPECT_TRUE(wait_until([&] { return wm_state(window) == "Normal"; }))
      << wm_state(window).toStdString();
  EXPECT_TRUE(wait_until([&] { return xdotool_output({"getactivewindow"}) == window; }))
      << "active: " << xdotool_output({"getactivewindow"}).toStdString() << " window "
      << window.toStdString() << "\n"
      << app.log().toStdString();
}
