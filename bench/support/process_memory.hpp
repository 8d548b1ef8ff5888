#pragma once
// What this process holds in memory, as the memory benchmarks report it: its resident memory
// and the bytes its allocator has handed out and not had back.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tessarine::bench {

// Resident memory ("VmRSS" of /proc/self/status); 0 when it cannot be read.
size_t resident_bytes();

// The most resident memory since the process began or since the last `reset_peak_rss`
// ("VmHWM"); 0 when it cannot be read.
size_t peak_rss_bytes();
// Starts the peak over from the memory in use now, after the allocator has handed back the free
// pages it keeps (they would count as the new peak); false where the kernel cannot.
bool reset_peak_rss();

// A field of /proc/self/smaps_rollup ("Rss:", "Anonymous:") in bytes; 0 when it cannot be read.
size_t rollup_bytes(std::string_view field);

// The bytes the allocator has handed out and not had back, in every arena and in blocks mapped
// of their own: what the program holds, whatever the heaps keep free beside it.
size_t heap_in_use_bytes();

// Resident memory read every few milliseconds on a thread of its own, from construction until
// `stop`, so that a step's peak can be told from the step before it.
class ResidentTrace {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ResidentTrace(std::chrono::milliseconds every = std::chrono::milliseconds(20));
  ~ResidentTrace();
  void stop();
  // The most resident memory read between the two moments, and when; 0 bytes when none was read.
  struct Peak {
    size_t bytes = 0;
    Clock::time_point at;
  };
  Peak peak_between(Clock::time_point from, Clock::time_point to) const;

 private:
  struct Sample {
    Clock::time_point at;
    size_t bytes;
  };
  mutable std::mutex mutex_;
  std::vector<Sample> samples_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tessarine::bench
