/*
 * Collects log records in memory so that a test can read them back: constructing the sink installs
 * it at Trace level, and destroying it leaves no sink installed and logging off.
 */
#pragma once
// A log sink that keeps what it is given, for the preference tests.

#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::fixture {

using test::read_file;
using test::write_file;

struct LogCapture final : log::Sink {
  struct Line {
    log::Level level;
    std::string target;
    std::string message;
  };
  std::vector<Line> lines;
  LogCapture() { log::install(this, log::Level::Trace); }
  ~LogCapture() override { log::install(nullptr, log::Level::Off); }
  bool enabled(log::Level, std::string_view) const override { return true; }
  // Both views are copied into strings, so a stored line outlives the caller's buffers.
  void log(log::Level level, std::string_view target, std::string_view message) override {
    lines.push_back({level, std::string(target), std::string(message)});
  }
  void flush() override {}
};

}  // namespace tessarine::fixture
