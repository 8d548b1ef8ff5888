#pragma once
// A real window manager (openbox) on the test's X server, as users have one: it activates
// windows, hands the keyboard from a closing dialog back to its window, and decorates them.
// Tests of focus and activation need it; without one X gives the focus nowhere.

#include <QProcess>
#include <QString>

#include "desktop_tools.hpp"

namespace tessarine::testing_support {

class WindowManager {
 public:
  WindowManager() {
    process_.setProgram(QStringLiteral("openbox"));
    // No session manager: a test's environment may name one openbox would wait on.
    process_.setArguments({QStringLiteral("--sm-disable")});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
  }
  ~WindowManager() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The manager has taken the screen (it announces itself on the root window). A loaded
  // two-core machine running tests side by side can take several seconds to get there.
  bool ready() {
    if (!process_.waitForStarted(5000)) return false;
    return wait_until(
        [] {
          return run_tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
              .contains(QStringLiteral("window id"));
        },
        30'000);
  }

 private:
  QProcess process_;
};

}  // namespace tessarine::testing_support
