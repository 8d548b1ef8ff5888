#pragma once
// A duration as the log lines show it: "412.503ms", "1.5s", "12µs", "7ns".

#include <chrono>
#include <string>

namespace tessarine::app {

std::string duration_text(std::chrono::nanoseconds duration);

}  // namespace tessarine::app
