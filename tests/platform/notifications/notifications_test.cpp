// Notifications against a real notification server (dunst) on the test's own bus and display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/platform.hpp"
#include "support/desktop_daemon.hpp"
#include "support/log_capture.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using tessarine::testing_support::DesktopDaemon;

namespace {

int argc = 1;
char name[] = "test_platform_notifications";
char* argv[] = {name, nullptr};

// Asks first and looks at the clock afterwards, so a condition that already holds succeeds without
// waiting. The limit is checked between calls: a condition that starts a program can overrun it by
// as long as that program takes.
bool eventually(const std::function<bool()>& done, int limit_ms = 8000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QTest::qWait(20);
  }
  return true;
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(5000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The notifications dunst shows on the screen right now.
int displayed() { return run("dunstctl", {"count", "displayed"}).toInt(); }

// dunst's window of shown notifications, when one is mapped.
QString bubble() {
  // Gives the first window id when several match, and an empty string when none does.
  return run("xdotool", {"search", "--onlyvisible", "--class", "dunst"}).split('\n').first();
}

class Notifications : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The platform lives until the process ends and is shared by all tests of the fixture, while
    // the notification server is started anew for each. Anything a test registers on it has to be
    // taken back by that test.
    static platform::Platform platform(argc, argv);
    platform_ = &platform;
  }

  void SetUp() override {
    ASSERT_TRUE(qEnvironmentVariableIsSet("DISPLAY")) << "dunst needs an X display";
    ASSERT_TRUE(dir_.isValid());
    // Notifications stay until they are clicked or withdrawn; a click runs the default action.
    QFile config(dir_.filePath("dunstrc"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        "[global]\n"
        "    mouse_left_click = do_action, close_current\n"
        "    origin = top-left\n"
        "    offset = 10x10\n"
        "    width = 300\n"
        "[urgency_normal]\n"
        "    timeout = 0\n");
    // Closing flushes the buffered text to disk, so the server started next reads the complete
    // configuration.
    config.close();
    ASSERT_TRUE(
        dunst_.start("dunst", {"-config", config.fileName()}, "org.freedesktop.Notifications"));
  }

  static inline platform::Platform* platform_ = nullptr;
  QTemporaryDir dir_;
  DesktopDaemon dunst_;
};

}  // namespace

TEST_F(Notifications, ClickingTheNotificationAnswersWithTheDefaultAction) {
  std::vector<platform::NotificationResponse> answers;
  platform_->on_notification_response(
      [&](platform::NotificationResponse r) { answers.push_back(std::move(r)); });
  platform_->show_notification(
      {"export-done", "Export finished", "The board was exported.", {{"reveal", "Show"}}});
  ASSERT_TRUE(eventually([] { return !bubble().isEmpty(); })) << "no notification was shown";
  EXPECT_EQ(displayed(), 1);

  const QString window = bubble();
  // The point is relative to the window, near its top left corner and well inside the configured
  // width of 300.
  run("xdotool", {"mousemove", "--window", window, "40", "20", "click", "1"});
  ASSERT_TRUE(eventually([&] { return !answers.empty(); })) << "no answer to the click";
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].identifier, "export-done");
  // The notification also offers a "reveal" button, but the click landed on the notification
  // itself, so no action is named. The streamed message is evaluated on failure alone, when the
  // action does hold a value.
  EXPECT_FALSE(answers[0].action.has_value()) << answers[0].action->toStdString();
  EXPECT_TRUE(eventually([] { return displayed() == 0; }));
  // The callback refers to the local vector above and the platform outlives this test, so it has
  // to be removed before the vector goes away.
  platform_->on_notification_response(nullptr);
}

TEST_F(Notifications, WithdrawingRemovesItFromTheScreen) {
  platform_->show_notification({"import", "Import", "Importing 3 boards", {}});
  ASSERT_TRUE(eventually([] { return displayed() == 1; }));

  QFuture<void> removed = platform_->remove_notification("import");
  ASSERT_TRUE(eventually([&] { return removed.isFinished(); }));
  EXPECT_TRUE(eventually([] { return displayed() == 0; }));
}

TEST_F(Notifications, AWithdrawalSentBeforeThePostWasAnsweredStillWithdrawsIt) {
  // The server's number for the post is not known yet when the withdrawal is asked for.
  platform_->show_notification({"quick", "Quick", "gone at once", {}});
  QFuture<void> removed = platform_->remove_notification("quick");
  ASSERT_TRUE(eventually([&] { return removed.isFinished(); }));
  // A count of 0 would also hold before the notification had appeared. The pause gives a post that
  // escaped its withdrawal time to show up.
  QTest::qWait(300);
  EXPECT_EQ(displayed(), 0);
}

TEST_F(Notifications, PostingUnderTheSameIdentifierReplacesTheShownOne) {
  platform_->show_notification({"progress", "Import", "1 of 3", {}});
  platform_->show_notification({"progress", "Import", "2 of 3", {}});
  ASSERT_TRUE(eventually([] { return displayed() >= 1; }));
  // The first post alone already satisfies the wait above. The pause lets the second arrive, which
  // would raise the count to 2 if it were shown beside the first.
  QTest::qWait(300);
  EXPECT_EQ(displayed(), 1);
  QFuture<void> removed = platform_->remove_notification("progress");
  ASSERT_TRUE(eventually([&] { return removed.isFinished(); }));
  EXPECT_TRUE(eventually([] { return displayed() == 0; }));
}

TEST_F(Notifications, WithdrawingWhatWasNeverPostedFinishesAtOnce) {
  QFuture<void> removed = platform_->remove_notification("never-posted");
  // Checked without running the event loop: with nothing to withdraw, the future is already
  // finished when the call returns.
  EXPECT_TRUE(removed.isFinished());
}

TEST(NotificationsOff, WithoutASessionBusNotificationsAreOffForGood) {
  test::qt_app();
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Clearing the address is not enough, since a D-Bus client may fall back to the socket named
  // "bus" in the runtime folder.
  qputenv("XDG_RUNTIME_DIR", "/nonexistent");
  test::LogCapture records;
  platform::SystemNotifications off;
  off.show({"a", "title", "body", {}});
  QFuture<void> removed = off.remove("a");
  // The environment is put back before the first assertion, so a failure cannot leave later tests
  // in this process without a bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  qputenv("XDG_RUNTIME_DIR", runtime);

  EXPECT_TRUE(removed.isFinished());
  EXPECT_FALSE(off.available());
  const auto lines = records.lines();
  // Both show and remove ran without a server, yet a single record is expected: the state is
  // logged once and not for each call.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "INFO platform::system_notifications: system notifications disabled: no session bus "
            "or no notification server");
}

TEST(NotificationAnswers, ServerActionKeysBecomeTheCallersAnswers) {
  struct Case {
    const char* key;
    std::optional<QString> action;
  };
  // "default" alone turns into no action. An empty key stays an empty string, which is a different
  // answer from none.
  const Case cases[] = {
      {"default", std::nullopt},  // the notification itself was clicked
      {"reveal", QString("reveal")},
      {"", QString("")},
  };
  for (const Case& c : cases) {
    platform::NotificationResponse r = platform::response_for("id-1", c.key);
    EXPECT_EQ(r.identifier, "id-1");
    EXPECT_EQ(r.action, c.action) << c.key;
  }
  // Keys and labels alternate in one flat list, as the notification protocol wants them. The
  // default action comes first with an empty label, so two buttons give three pairs, six strings
  // in all.
  EXPECT_EQ(platform::action_list_for({"x", "t", "b", {{"yes", "Yes"}, {"no", "No"}}}),
            QStringList({"default", "", "yes", "Yes", "no", "No"}));
}
