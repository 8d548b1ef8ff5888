// Covering the screen: full screen through the window manager's state, and fill screen, which
// takes the window's frame away over the whole screen and gives back exactly what it had.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/window_ops.hpp"
#include "platform/window_state.hpp"
#include "support/workspace_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// Owns one widget, on screen with a known geometry before the test body starts. The wait for
// exposure matters because the tests compare geometry and window flags, which may still change
// while a window is being mapped. Since the widget sits in a unique_ptr, a test can destroy it
// early with reset().
struct ShownWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  ShownWindow() {
    tessarine::test::qt_app();
    window->setGeometry(100, 80, 500, 320);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
};

template <typename Check>
bool settle(Check check) {
  // Polls up to 50 times with 10 ms event loop turns in between, about half a second, then asks
  // once more so the result reflects the last turn.
  for (int i = 0; i < 50 && !check(); ++i) QTest::qWait(10);
  return check();
}

}  // namespace

TEST(FillScreen, EntersOverTheScreenAndLeavesAsItWas) {
  ShownWindow shown;
  QWidget& w = *shown.window;
  platform::WindowOps ops(&w);
  const QRect before = w.geometry();
  const Qt::WindowFlags flags = w.windowFlags();
  // Taken before the toggle, so that it can be compared with what bounds() reports while the
  // window covers the screen.
  const Bounds bounds = ops.bounds();

  ops.toggle_fill_screen();
  EXPECT_FALSE(ops.is_fill_screen()) << "changes in a later turn, not inside the call";
  ASSERT_TRUE(settle([&] { return ops.is_fill_screen(); }));
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(settle([&] { return w.geometry() == w.screen()->geometry(); }))
      << w.geometry().width() << "x" << w.geometry().height();
  EXPECT_EQ(ops.bounds(), bounds) << "reports the bounds it had before";
  EXPECT_FALSE(platform::save_window_state(w)) << "no window state is saved in fill screen";

  ops.toggle_fill_screen();
  ASSERT_TRUE(settle([&] { return !ops.is_fill_screen(); }));
  EXPECT_EQ(w.windowFlags(), flags);
  EXPECT_TRUE(settle([&] { return w.geometry() == before; }));
  EXPECT_TRUE(w.isVisible());
}

TEST(FillScreen, FullScreenTogglesAndRefusesFillScreen) {
  ShownWindow shown;
  platform::WindowOps ops(shown.window.get());
  ops.toggle_fullscreen();
  ASSERT_TRUE(settle([&] { return ops.is_fullscreen(); }));

  ops.toggle_fill_screen();
  // A refusal gives no event to wait for, so the test lets the queued change have its turn before
  // looking.
  QTest::qWait(50);
  EXPECT_FALSE(ops.is_fill_screen()) << "fill screen is refused in full screen";

  ops.toggle_fullscreen();
  EXPECT_TRUE(settle([&] { return !ops.is_fullscreen(); }));
}

TEST(FillScreen, NothingHappensOnceTheWindowIsGone) {
  ShownWindow shown;
  platform::WindowOps ops(shown.window.get());
  ops.toggle_fill_screen();
  ops.toggle_fullscreen();
  // Both toggles are still queued here, as no event loop turn has run since the calls. The ops
  // object outlives its window, and its queries must answer false then.
  shown.window.reset();
  QTest::qWait(30);  // the queued changes find no window and do nothing
  EXPECT_FALSE(ops.is_fill_screen());
  EXPECT_FALSE(ops.is_fullscreen());
}
