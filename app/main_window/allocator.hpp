#pragma once
// How the process's allocator keeps memory between large allocations.

namespace tessarine::app {

// Lets the heap keep freed memory for reuse instead of handing every large block straight back
// to the system: the start reads the snapshot and the library on several threads, allocating
// hundreds of megabytes, and taking fresh pages for each block costs far more than the reading.
// Once the start is over, `keep_little_free_memory` (ui/free_memory) has the heaps give back
// what they keep at their tops.
void tune_allocator();

}  // namespace tessarine::app
