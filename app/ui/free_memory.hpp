#pragma once
// Hands the heap's free pages back to the system. The allocator is tuned for the start to keep
// freed memory for reuse (main_window/allocator), and every thread that allocated much keeps an
// arena of its own: after the start (the snapshot's text and records, the reopen's stamps, a
// snapshot write) some hundreds of megabytes lie free in them at 250,000 items and would stay
// resident for the life of the process.

namespace tessarine::app {

// Every arena's free pages, now. Called off the main thread after one-off work ends.
void release_free_memory();

// From now on the heaps give the free memory at their tops back beyond a few megabytes, as it is
// freed. Called once the start's work is over: the start reads on several threads and would slow
// down, but afterwards the threads that decode pictures would otherwise each keep every page
// they ever touched (an arena's heap never shrinks while the trim threshold exceeds its 64 MiB),
// some 500 MB after paging through a quarter of a million items.
void keep_little_free_memory();

}  // namespace tessarine::app
