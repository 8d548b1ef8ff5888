#pragma once
// Hands the heap's free pages back to the system. The allocator is tuned to keep freed memory
// for reuse (main_window/allocator), and every thread that allocated much keeps an arena of its
// own: after the start (the snapshot's text and records, the reopen's stamps, a snapshot
// write) some hundreds of megabytes lie free in them at 250,000 items and would stay resident
// for the life of the process. Called off the main thread after such one-off work ends.

namespace tessarine::app {

void release_free_memory();

}  // namespace tessarine::app
