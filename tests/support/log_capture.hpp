/*
 * A sink that installs itself at the most detailed level when constructed and uninstalls itself
 * when destroyed, with a mutex so that several threads may log while a test reads.
 */
#pragma once
// Collects the log records written while it lives, as "LEVEL target: message".

#include <mutex>
#include <string>
#include <vector>

#include "tessarine/base/log.hpp"

namespace tessarine::test {

class LogCapture final : public log::Sink {
 public:
  LogCapture() { log::install(this, log::Level::Trace); }
  // Leaves no sink installed and logging off; an earlier sink is not put back.
  ~LogCapture() override { log::install(nullptr, log::Level::Off); }

  bool enabled(log::Level, std::string_view) const override { return true; }
  void log(log::Level level, std::string_view target, std::string_view message) override {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.push_back(std::string(log::level_name(level)) + " " + std::string(target) + ": " +
                     std::string(message));
  }
  void flush() override {}

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

}  // namespace tessarine::test
