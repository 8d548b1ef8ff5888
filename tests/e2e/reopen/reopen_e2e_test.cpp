// Starting the program again while it runs, as a launcher does, under a real window manager:
// the running window comes back from minimised, in front and active, and the new start ends.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "support/window_manager.hpp"

using namespace tessarine::testing_support;

namespace {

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
  ASSERT_TRUE(wm.ready()) << "openbox did not take the screen";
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
