#pragma once
// The core's one parallel loop: work split into numbered shares that run at once, on threads of
// their own and on the calling thread, returning when every share has ended. A thread that
// cannot be started costs speed, never work: its share, and the shares of the threads that were
// not started after it, run on the calling thread. A share that throws does not end the process:
// the first exception is thrown again on the calling thread once every share has ended.

#include <cstddef>
#include <functional>
#include <thread>

namespace tessarine {

// Starts a thread running `body`; throws std::system_error when no thread can be had, as
// std::thread does. Tests pass one that fails to show that no share is lost.
using ThreadStart = std::function<std::thread(std::function<void()> body)>;

// Runs `share(0)` … `share(shares - 1)`, each exactly once: share 0 on the calling thread, the
// others on threads of their own. Shares whose thread could not be started run on the calling
// thread before share 0, so a share 0 that waits for the others to end (one that hands their
// results on as they come) still sees them end.
void parallel_for(size_t shares, const std::function<void(size_t share)>& share);
void parallel_for(size_t shares, const std::function<void(size_t share)>& share,
                  const ThreadStart& start);

// How many threads the process may run at once (its CPU affinity), at least one.
size_t usable_cpus();

}  // namespace tessarine
