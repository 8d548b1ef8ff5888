#pragma once
// How the process's allocator keeps memory between large allocations.

namespace tessarine::app {

// Lets the heap keep freed memory for reuse instead of handing every large block straight back
// to the system: the layouts of big boards allocate tens of megabytes on every change, and
// taking fresh pages for each costs far more than the layout itself.
void tune_allocator();

}  // namespace tessarine::app
