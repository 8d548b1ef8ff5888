/*
 * The constructor records each variable's old state before changing it, and the destructor replays
 * those records.
 */
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine {

// Sets or clears the variables for one test and puts the old values back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      // The value is copied because setenv may invalidate the pointer from getenv; an empty
      // optional marks a variable that was unset, as distinct from one set to "".
      saved_.emplace_back(name,
                          old ? std::optional<std::string>{old} : std::optional<std::string>{});
      // A null value clears the variable.
      if (value) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        ::setenv(name.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tessarine
