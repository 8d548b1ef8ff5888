/*
 * Reads memory figures from /proc/self and the allocator, and samples resident memory on a thread.
 * That thread and its callers share the samples and the stop flag under one mutex.
 */
#include "process_memory.hpp"

#include <malloc.h>

#include <fstream>
#include <string>
#include <string_view>

namespace tessarine::bench {

namespace {

// A field given in kilobytes in one of the process's files under /proc/self, in bytes.
size_t proc_field_bytes(const char* file, std::string_view field) {
  std::ifstream in(file);
  std::string line;
  // For "VmRSS:   1234 kB", stoull skips the blanks and stops at the unit, giving 1234 * 1024 =
  // 1,263,616.
  while (std::getline(in, line))
    if (line.starts_with(field)) return std::stoull(line.substr(field.size())) * 1024;
  return 0;
}

}  // namespace

size_t resident_bytes() { return proc_field_bytes("/proc/self/status", "VmRSS:"); }

size_t peak_rss_bytes() { return proc_field_bytes("/proc/self/status", "VmHWM:"); }

bool reset_peak_rss() {
  ::malloc_trim(0);
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  // The write is buffered, so a refusal by the kernel shows only after the flush.
  refs.flush();
  return refs.good();
}

size_t rollup_bytes(std::string_view field) {
  return proc_field_bytes("/proc/self/smaps_rollup", field);
}

size_t heap_in_use_bytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

ResidentTrace::ResidentTrace(std::chrono::milliseconds every) {
  thread_ = std::thread([this, every] {
    for (;;) {
      const Sample sample{Clock::now(), resident_bytes()};
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        samples_.push_back(sample);
      }
      std::this_thread::sleep_for(every);
    }
  });
}

ResidentTrace::~ResidentTrace() { stop(); }

void ResidentTrace::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The lock is released first, or the thread could never take it to see the flag. A second stop,
  // as from the destructor, finds nothing to join.
  if (thread_.joinable()) thread_.join();
}

ResidentTrace::Peak ResidentTrace::peak_between(Clock::time_point from,
                                                Clock::time_point to) const {
  std::lock_guard lock(mutex_);
  Peak peak;
  for (const Sample& s : samples_) {
    // Of equal peaks, the earliest is kept.
    if (s.at >= from && s.at <= to && s.bytes > peak.bytes) peak = {s.bytes, s.at};
  }
  return peak;
}

}  // namespace tessarine::bench
