#pragma once
#include <cstdint>

namespace tessarine {

// Milliseconds since 1970 from the real-time clock; 0 when the clock stands before 1970.
int64_t now_ms();

}  // namespace tessarine
