// The keyboard focus of the real program under a real window manager: the workspace's keys
// work at once after cards are removed, after a dialog or the settings close and after a menu
// closes, without a click into the window.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include "support/desktop_tools.hpp"
#include "support/running_tessarine.hpp"
#include "support/window_manager.hpp"

using namespace tessarine::testing_support;

namespace {

bool settings_shown() {
  return !xdotool_output({"search", "--onlyvisible", "--name", "^Settings$"}).isEmpty();
}

class FocusEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wm.ready()) << "openbox did not take the screen";
    app = std::make_unique<RunningTessarine>(TESSARINE_EXE, home.path());
    ASSERT_TRUE(app->started());
    ASSERT_TRUE(wait_until([&] { return app->log().contains("first frame in"); }, 20000))
        << app->log().toStdString();
    window = wait_window(app->pid());
    ASSERT_FALSE(window.isEmpty());
    // As a user's click on the window or the task bar does: the manager activates it.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", window}));
    QThread::msleep(300);
  }

  // Presses the keys and waits until the log holds `line` once more than before.
  bool press_until(const QString& keys, const QString& line) {
    const int before = app->log().count(line);
    if (!xdotool({"key", "--clearmodifiers", keys})) return false;
    return wait_until([&] { return app->log().count(line) > before; }, 5000);
  }

  std::string log() const { return app->log().toStdString(); }

  WindowManager wm;
  QTemporaryDir home;
  std::unique_ptr<RunningTessarine> app;
  QString window;
};

TEST_F(FocusEndToEnd, TheWorkspaceKeysWorkWithoutAClick) {
  // Straight after start: the window the manager activated takes the keys.
  ASSERT_TRUE(press_until("ctrl+shift+n", "dispatched tessarine::NewBoard")) << log();
  QThread::msleep(400);
  ASSERT_TRUE(xdotool({"type", "--delay", "30", "Ideas"}));
  // The dialog closes: its board is shown and the keys are the content's again.
  ASSERT_TRUE(xdotool({"key", "Return"}));
  QThread::msleep(400);
  ASSERT_TRUE(press_until("ctrl+n", "dispatched tessarine::NewNote")) << log();
  // The new note opens with the caret in its editor; Escape closes it, the note stays selected.
  QThread::msleep(400);
  ASSERT_TRUE(press_until("Escape", "dispatched tessarine::Escape")) << log();

  // Delete removes the selected card; undo, select all and delete work at once.
  ASSERT_TRUE(press_until("Delete", "dispatched tessarine::DeleteSelection")) << log();
  EXPECT_TRUE(press_until("ctrl+z", "Undid: Move to Trash")) << log();
  EXPECT_TRUE(press_until("ctrl+a", "dispatched tessarine::SelectAll")) << log();
  EXPECT_TRUE(press_until("Delete", "dispatched tessarine::DeleteSelection")) << log();
  EXPECT_TRUE(press_until("ctrl+z", "Undid: Move to Trash")) << log();

  // The settings open and close with the keyboard; the workspace's keys follow at once.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(press_until("ctrl+comma", "dispatched tessarine::Settings")) << log();
    // Escape goes to the dialog only once the manager has shown it and given it the keyboard.
    ASSERT_TRUE(wait_until([] { return settings_shown(); })) << log();
    QThread::msleep(300);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(wait_until([] { return !settings_shown(); })) << log();
    EXPECT_TRUE(press_until("ctrl+2", "dispatched tessarine::ShowAllItems")) << log();
    EXPECT_TRUE(press_until("ctrl+1", "dispatched tessarine::ShowBoards")) << log();
  }

  // A menu of the menu bar, opened and closed again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(xdotool({"mousemove", "--window", window, "40", "10", "click", "1"}));
    QThread::msleep(400);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    QThread::msleep(200);
    EXPECT_TRUE(press_until("ctrl+2", "dispatched tessarine::ShowAllItems")) << log();
    EXPECT_TRUE(press_until("ctrl+1", "dispatched tessarine::ShowBoards")) << log();
  }
}

}  // namespace
