/*
 * Tests work handed to thread pools and its results coming back to the main thread. Promises hold
 * a worker at a known point, so the order of events does not depend on timing. The main thread has
 * to process events for results to arrive, which the tests do through eventually() or settle().
 */
#include "ui/background.hpp"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "support/eventually.hpp"
#include "support/qt_app.hpp"

using namespace tessarine;
using namespace tessarine::app;
using tessarine::testing_support::eventually;

namespace {

// Runs the main thread's queued calls until the background pool is idle and they are all done.
void settle() {
  // The pool is drained first, so that everything the workers send is already queued when the
  // events are processed.
  background_pool().waitForDone();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(Background, ResultsReachALiveReceiverOnTheMainThreadAndAreDroppedForAGoneOne) {
  test::qt_app();
  for (bool receiver_gone : {false, true}) {
    SCOPED_TRACE(receiver_gone ? "receiver gone" : "receiver kept");
    auto receiver = std::make_unique<QObject>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> got;
    bool on_main_thread = false;
    run_in_background_sending<int>(
        receiver.get(),
        [released](const Send<int>& send) {
          send(1);
          released.wait();
          send(2);
          send(3);
        },
        [&](int value) {
          got.push_back(value);
          on_main_thread = QThread::currentThread() == qApp->thread();
        });
    ASSERT_TRUE(eventually([&] { return !got.empty(); }));
    // The worker is still waiting here, so 2 and 3 are sent after the receiver is gone and only 1
    // is ever delivered.
    if (receiver_gone) receiver.reset();
    release.set_value();
    settle();
    EXPECT_EQ(got, (receiver_gone ? std::vector<int>{1} : std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(on_main_thread);
  }
}

TEST(Background, OneResultComesBackFromTheGivenPool) {
  test::qt_app();
  QObject receiver;
  QThreadPool pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::optional<int> got;
  run_in_background<int>(
      &receiver,
      [released] {
        released.wait();
        return 42;
      },
      [&](int value) { got = value; }, &pool);
  // The held work shows as one active thread of this pool, which proves that it was not run on the
  // shared one.
  EXPECT_TRUE(eventually([&] { return pool.activeThreadCount() == 1; }));
  release.set_value();
  ASSERT_TRUE(eventually([&] { return got.has_value(); }));
  EXPECT_EQ(*got, 42);
}

TEST(Background, AResultMadeAheadIsTakenOnceWhetherOrNotAWorkerBeganIt) {
  test::qt_app();
  QThreadPool& shared = background_pool();
  const int threads = shared.maxThreadCount();
  for (bool pool_busy : {false, true}) {
    SCOPED_TRACE(pool_busy ? "no thread to spare" : "a thread to spare");
    // With every thread of the background pool held, no worker begins the work before it is taken.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    if (pool_busy) {
      // A single thread, kept by the waiting task below, leaves none for the work made ahead.
      shared.setMaxThreadCount(1);
      shared.start([released] { released.wait(); });
    }
    std::atomic<int> runs = 0;
    std::atomic<QThread*> worked_on = nullptr;
    {
      BackgroundResult<int> ahead([&] {
        ++runs;
        worked_on = QThread::currentThread();
        return 7;
      });
      // With a thread to spare, waits until the worker has begun, so that take() has to use the
      // worker's result.
      if (!pool_busy) {
        ASSERT_TRUE(eventually([&] { return runs == 1; }));
      }
      ASSERT_TRUE(ahead.available());
      // If no worker has begun, take() runs the work on the calling thread.
      EXPECT_EQ(ahead.take(), 7);
      EXPECT_FALSE(ahead.available());
    }
    // Must come before waitForDone(), which would otherwise wait forever for the blocking task.
    release.set_value();
    shared.waitForDone();
    // The pool is shared, so its size is put back for the next round and later tests.
    shared.setMaxThreadCount(threads);
    // Checked once the pool is idle: a worker that gets a thread only after take() must not run
    // the work again.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(worked_on.load() == QThread::currentThread(), pool_busy);
  }
}
