#pragma once
// Calls that must run on the process's main thread stop the program elsewhere: reaching them
// from another thread is a programming error.

namespace tessarine::platform {

bool on_main_thread();
// Stops the program with `message` when not on the main thread.
void require_main_thread(const char* message);

}  // namespace tessarine::platform
