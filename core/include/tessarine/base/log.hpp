#pragma once
// The logging facade: records with a level and a target (the module path), and the process
// logger that writes the program's own records to standard error as "[LEVEL] message".

#include <string>
#include <string_view>

#include "tessarine/base/format.hpp"

namespace tessarine::log {

// In order of severity; a record passes when its level is at or above the maximum in severity.
enum class Level { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

const char* level_name(Level level);

// The process-wide maximum level (Off until a logger is installed).
void set_max_level(Level level);
Level max_level();

// A sink of the facade. The process has at most one, installed by the entry point.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool enabled(Level level, std::string_view target) const = 0;
  virtual void log(Level level, std::string_view target, std::string_view message) = 0;
  virtual void flush() = 0;
};

// Keeps the records whose target begins with "tessarine" (any letter case) and writes each
// as one line to standard error under a process-wide lock. Holds no state.
class Logger final : public Sink {
 public:
  bool enabled(Level level, std::string_view target) const override;
  void log(Level level, std::string_view target, std::string_view message) override;
  void flush() override {}
};

// Installs `sink` (which must outlive the process's logging) and sets the maximum level.
void install(Sink* sink, Level max);
// Installs the process logger: maximum Debug when TESSARINE_DEBUG is set, else Info.
void install_process_logger();

bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

template <typename... Args>
void record(Level level, std::string_view target, std::string_view pattern, const Args&... args) {
  if (!enabled(level, target)) return;
  write(level, target, strfmt(pattern, args...));
}
template <typename... A>
void error(std::string_view target, std::string_view p, const A&... a) { record(Level::Error, target, p, a...); }
template <typename... A>
void warn(std::string_view target, std::string_view p, const A&... a) { record(Level::Warn, target, p, a...); }
template <typename... A>
void info(std::string_view target, std::string_view p, const A&... a) { record(Level::Info, target, p, a...); }
template <typename... A>
void debug(std::string_view target, std::string_view p, const A&... a) { record(Level::Debug, target, p, a...); }
template <typename... A>
void trace(std::string_view target, std::string_view p, const A&... a) { record(Level::Trace, target, p, a...); }

}  // namespace tessarine::log
