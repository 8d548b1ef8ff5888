// What the window tells the application: visibility only on a change, a repaint at once when
// the window comes back to the front (not the first time), a stale activation ignored, a close
// that may be refused, and the close told once.

#include "platform/window_events.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "support/workspace_fixture.hpp"

using namespace tessarine;
using namespace tessarine::app;

namespace {

// The shared application object; SetUp asks for it first because a QWidget cannot be made without
// one.
QApplication& app() { return tessarine::test::qt_app(); }

class WindowEventsTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> window;
  platform::WindowEvents* events = nullptr;

  void SetUp() override {
    app();
    window = std::make_unique<QWidget>();
    window->resize(300, 200);
    events = new platform::WindowEvents(window.get());
    window->show();
    window->activateWindow();
    // The window's first activation has to be over before a test registers its callbacks, since
    // the repaint rule treats the first one differently.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    drain();
  }

  // Several passes, because an event handled in one pass may post another that only a later pass
  // delivers.
  static void drain() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(WindowEventsTest, VisibilityIsToldOnlyWhenItChanges) {
  std::vector<platform::Visibility> told;
  events->on_visibility_change([&](platform::Visibility v) { told.push_back(v); });
  EXPECT_TRUE(told.empty()) << "registering tells nothing";
  window->hide();
  EXPECT_TRUE(told.empty()) << "told later, not inside the event";
  drain();
  window->show();
  drain();
  // Showing a window that is already visible must add nothing, so only Hidden and Visible are
  // expected.
  window->show();
  drain();
  EXPECT_EQ(told, (std::vector<platform::Visibility>{platform::Visibility::Hidden,
                                                     platform::Visibility::Visible}));
}

TEST_F(WindowEventsTest, ComingBackToTheFrontRepaintsAtOnceExceptTheFirstTime) {
  int frames = 0;
  std::vector<bool> active;
  events->on_request_frame([&] { ++frames; });
  events->on_active_status_change([&](bool a) { active.push_back(a); });
  // Sent straight to the window, so it is handled before sendEvent returns: the frame is counted
  // at once, while the active status comes only with the drain.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(window.get(), &activate);
  EXPECT_EQ(frames, 1) << "the window was activated once already when it was shown";
  EXPECT_TRUE(active.empty());
  drain();
  EXPECT_EQ(active, std::vector<bool>{true});

  // An activation that arrives after the window lost the front is stale.
  auto other = std::make_unique<QWidget>();
  other->show();
  other->activateWindow();
  QTRY_VERIFY(!window->isActiveWindow());
  // Forgets what was told while the window lost the front, so a `true` found below can only come
  // from the stale event.
  active.clear();
  QCoreApplication::sendEvent(window.get(), &activate);
  drain();
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(std::find(active.begin(), active.end(), true) == active.end());
}

TEST_F(WindowEventsTest, ACloseMayBeRefusedAndIsToldOnce) {
  int closes = 0;
  bool allow = false;
  events->on_should_close([&] { return allow; });
  events->on_close([&] { ++closes; });
  // close() returns false when the close event is refused; the window then stays visible and
  // on_close is not called.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(closes, 0);
  allow = true;
  EXPECT_TRUE(window->close());
  EXPECT_EQ(closes, 1);
  // Shown and closed a second time, the window must not report its close again.
  window->show();
  window->close();
  EXPECT_EQ(closes, 1);
}

TEST_F(WindowEventsTest, WithoutAnAnswerTheWindowCloses) {
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowEventsTest, MovesAreToldAtOnce) {
  int moves = 0;
  events->on_moved([&] { ++moves; });
  window->move(window->pos() + QPoint(30, 20));
  QCoreApplication::processEvents();
  // At least one, since a single move may reach the window as several events.
  EXPECT_GE(moves, 1);
}

}  // namespace
