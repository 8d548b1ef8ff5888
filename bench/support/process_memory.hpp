#pragma once
// What this process holds in memory, as the memory benchmarks report it: its resident memory
// and the bytes its allocator has handed out and not had back.

#include <cstddef>

namespace tessarine::bench {

// Resident memory ("VmRSS" of /proc/self/status); 0 when it cannot be read.
size_t resident_bytes();

// The bytes the allocator has handed out and not had back, in every arena and in blocks mapped
// of their own: what the program holds, whatever the heaps keep free beside it.
size_t heap_in_use_bytes();

}  // namespace tessarine::bench
