// A termination signal reaches the application as a call on the main thread, once per signal,
// instead of ending the process where it stands.

#include "platform/termination_signals.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <csignal>

#include "support/eventually.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;

TEST(TerminationSignals, EachSignalQuitsInOrderOnTheMainThread) {
  tessarine::test::qt_app();
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    int calls = 0;
    bool on_main_thread = false;
    {
      platform::TerminationSignals catching([&] {
        ++calls;
        on_main_thread = QThread::currentThread() == QCoreApplication::instance()->thread();
      });
      ASSERT_EQ(::raise(signal_number), 0);
      // Nothing happens inside the handler: the call waits for the event loop.
      EXPECT_EQ(calls, 0);
      EXPECT_TRUE(testing_support::eventually([&] { return calls > 0; }));
      EXPECT_EQ(calls, 1);
      EXPECT_TRUE(on_main_thread);
    }
    // Gone with its owner: the default action is back (checked without dying of it).
    struct sigaction now {};
    ASSERT_EQ(::sigaction(signal_number, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}
