#include "platform/main_thread.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tessarine::platform {

bool on_main_thread() {
  // The answer never changes for a thread; ask the kernel once.
  thread_local const bool is_main = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
  return is_main;
}

void require_main_thread(const char* message) {
  if (on_main_thread()) return;
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

}  // namespace tessarine::platform
