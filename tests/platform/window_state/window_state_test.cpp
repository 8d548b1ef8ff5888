// Window state bytes: a moved and resized window comes back where it was; bytes that are not
// window state change nothing.

#include "platform/window_state.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMainWindow>
#include <QTest>

#include "platform/window_ops.hpp"
#include "support/log_capture.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;

namespace {

// Checks saving and restoring a window's place and size against a real QMainWindow. Each test
// starts with the window shown at 120, 90 and 640 by 480, moves it or changes its mode, and checks
// its geometry or whether there is state to save. The window system may apply a change late, so
// the tests let the event loop run for a moment before they read the result.
class WindowState : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tessarine::test::qt_app(); }

  void SetUp() override {
    window_.setMinimumSize(200, 150);
    window_.setGeometry(120, 90, 640, 480);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QMainWindow window_;
};

}  // namespace

TEST_F(WindowState, BytesBringAMovedAndResizedWindowBack) {
  platform::WindowOps ops(&window_);
  std::optional<QByteArray> saved = ops.save_window_state();
  ASSERT_TRUE(saved.has_value());
  const QRect before = window_.geometry();

  window_.move(400, 300);
  window_.resize(500, 360);
  QTest::qWait(20);
  // Without this check the last comparison would also pass if the move and resize had never taken
  // effect.
  ASSERT_NE(window_.geometry(), before);

  ops.restore_window_state(*saved);
  QTest::qWait(20);
  EXPECT_EQ(window_.geometry(), before);
}

TEST_F(WindowState, AFullScreenWindowHasNoStateToSave) {
  window_.showFullScreen();
  QTest::qWait(20);
  EXPECT_FALSE(platform::save_window_state(window_).has_value());
  window_.showNormal();
  QTest::qWait(20);
  EXPECT_TRUE(platform::save_window_state(window_).has_value());
}

TEST_F(WindowState, BytesThatAreNoWindowStateChangeNothing) {
  const QByteArray good = *platform::save_window_state(window_);
  QByteArray geometry_alone = window_.saveGeometry();  // Qt's bytes without ours around them
  QByteArray other_frame;                              // our mark around a frame that is not one
  {
    QDataStream out(&other_frame, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x54575331) << QByteArray("not a frame") << QByteArray();
  }
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"text", QByteArray("hello, window")},     {"cut short", good.left(good.size() / 2)},
      {"running on", good + QByteArray("tail")}, {"a frame without our mark", geometry_alone},
      {"our mark, no frame", other_frame},
  };
  // The bytes in good were saved at another place, so a cut or overlong copy that was still
  // applied would move the window and be noticed.
  window_.move(300, 200);
  QTest::qWait(20);
  const QRect before = window_.geometry();
  for (const Case& c : cases) {
    test::LogCapture records;
    platform::restore_window_state(window_, c.bytes);
    QTest::qWait(10);
    EXPECT_EQ(window_.geometry(), before) << c.what;
    const auto lines = records.lines();
    // Stops the test here if nothing was logged, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // reason after the colon open.
    EXPECT_EQ(
        lines[0].rfind("WARN platform::window: failed to unarchive the native window state: ", 0),
        0u)
        << lines[0];
  }

  // Empty bytes do nothing at all.
  test::LogCapture records;
  platform::restore_window_state(window_, QByteArray());
  EXPECT_TRUE(records.lines().empty());
  EXPECT_EQ(window_.geometry(), before);
}
