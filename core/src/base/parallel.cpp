/*
 * Runs one function for share numbers 0 to shares - 1, spread over threads, and tells how many
 * processors the process may use. The calling thread takes share 0 itself and the other shares get
 * a thread each. Whatever a share throws is caught, and the first such exception is thrown again
 * only after all threads have been joined.
 */
#include "tessarine/base/parallel.hpp"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

namespace tessarine {

namespace {

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

// The first exception any share threw, kept until every share has ended.
class FirstFailure {
 public:
  void run(const std::function<void(size_t)>& share, size_t index) {
    try {
      share(index);
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!first_) first_ = std::current_exception();
    }
  }
  void rethrow() {
    // Reads first_ without the lock, so it may only run once every thread has been joined.
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr first_;
};

}  // namespace

void parallel_for(size_t shares, const std::function<void(size_t)>& share) {
  parallel_for(shares, share, start_thread);
}

void parallel_for(size_t shares, const std::function<void(size_t)>& share,
                  const ThreadStart& start) {
  if (shares == 0) return;
  FirstFailure failure;
  std::vector<std::thread> threads;
  // With the room reserved, push_back cannot fail to grow and drop a running thread, which would
  // end the program.
  threads.reserve(shares - 1);
  size_t started = 1;
  for (; started < shares; ++started) {
    try {
      threads.push_back(start([&failure, &share, index = started] { failure.run(share, index); }));
    } catch (...) {
      break;  // no thread (or no memory for one) to be had now: later starts would fail alike
    }
  }
  // With 4 shares and a failed start at 2, this thread runs 2, 3 and then 0.
  for (size_t index = started; index < shares; ++index) failure.run(share, index);
  failure.run(share, 0);
  for (std::thread& t : threads) t.join();
  failure.rethrow();
}

size_t usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace tessarine
