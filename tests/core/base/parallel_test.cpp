#include "tessarine/base/parallel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

using namespace tessarine;

namespace {

// A thread start that gives out `budget` threads and then fails the way the system does
// (or, with `out_of_memory`, the way a full heap does).
struct FailingStart {
  int budget;
  bool out_of_memory = false;
  int calls = 0;
  std::thread operator()(std::function<void()> body) {
    ++calls;
    if (budget-- > 0) return std::thread(std::move(body));
    if (out_of_memory) throw std::bad_alloc();
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
};

}  // namespace

TEST(ParallelFor, EveryShareRunsOnceWhateverThreadsCanBeStarted) {
  struct Case {
    const char* name;
    size_t shares;
    int threads_to_be_had;
    bool out_of_memory;
  };
  const Case cases[] = {
      {"nothing to do", 0, 8, false},       {"one share needs no thread", 1, 8, false},
      {"all threads start", 6, 8, false},   {"the first start fails", 6, 0, false},
      {"a later start fails", 6, 2, false}, {"no memory for a thread", 6, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::atomic<int>> runs(c.shares);
    std::vector<std::thread::id> ran_on(c.shares);
    FailingStart start{c.threads_to_be_had, c.out_of_memory};
    parallel_for(
        c.shares,
        [&](size_t share) {
          runs[share].fetch_add(1);
          ran_on[share] = std::this_thread::get_id();
        },
        std::ref(start));

    const size_t wanted = c.shares ? c.shares - 1 : 0;
    const size_t started = std::min<size_t>(wanted, c.threads_to_be_had);
    // Once a start fails no more are tried: the calling thread takes the rest.
    EXPECT_EQ(start.calls, static_cast<int>(started + (started < wanted ? 1 : 0)));
    for (size_t share = 0; share < c.shares; ++share) {
      EXPECT_EQ(runs[share], 1) << "share " << share;
      const bool own_thread = share >= 1 && share <= started;
      EXPECT_EQ(ran_on[share] != caller, own_thread) << "share " << share;
    }
  }
}

TEST(ParallelFor, AShareThatWaitsForTheOthersSeesThemEndWhenNoThreadStarts) {
  // Share 0 hands on what the others make and returns when they have all ended; the others'
  // shares run on the calling thread first, or share 0 would wait for ever.
  for (int threads : {0, 1, 3}) {
    SCOPED_TRACE(threads);
    std::mutex lock;
    std::condition_variable ended;
    int running = 3;
    int handed_on = 0;
    FailingStart start{threads};
    parallel_for(
        4,
        [&](size_t share) {
          std::unique_lock hold(lock);
          if (share == 0) {
            ended.wait(hold, [&] { return running == 0; });
            handed_on = 3;
          } else {
            --running;
            ended.notify_all();
          }
        },
        std::ref(start));
    EXPECT_EQ(handed_on, 3);
  }
}

TEST(ParallelFor, AThrowingShareIsReportedAfterEveryShareHasEnded) {
  std::atomic<int> finished{0};
  auto run = [&] {
    parallel_for(5, [&](size_t share) {
      if (share == 2) throw std::runtime_error("share 2 failed");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
    });
  };
  EXPECT_THROW(run(), std::runtime_error);
  EXPECT_EQ(finished, 4);
}
