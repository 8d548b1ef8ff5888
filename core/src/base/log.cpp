/*
 * Passes log messages to one process-wide sink, with a process-wide maximum level beside it. Until
 * `install` has set a sink, `write` drops messages and `enabled` is false. `Logger` filters by
 * target and level and writes one line per message to standard error.
 */
#include "tessarine/base/log.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace tessarine::log {

namespace {
std::atomic<int> g_max{static_cast<int>(Level::Off)};
std::atomic<Sink*> g_sink{nullptr};
std::mutex g_stderr_lock;

// A prefix test in any ASCII case: "Tessarine::watch" passes, and so does "tessarinex".
bool is_own_target(std::string_view target) {
  static constexpr std::string_view kWord = "tessarine";
  if (target.size() < kWord.size()) return false;
  for (size_t i = 0; i < kWord.size(); ++i) {
    char c = target[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return false;
  }
  return true;
}

void write_all(int fd, const std::string& line) {
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // closed, full or broken: logging never stops the program
    done += static_cast<size_t>(n);
  }
}
}  // namespace

const char* level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "OFF";
}

void set_max_level(Level level) { g_max.store(static_cast<int>(level)); }
Level max_level() { return static_cast<Level>(g_max.load()); }

bool Logger::enabled(Level level, std::string_view target) const {
  return is_own_target(target) && level != Level::Off &&
         static_cast<int>(level) <= static_cast<int>(max_level());
}

void Logger::log(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level, target)) return;
  std::string line;
  // The brackets, space and line break take 4 bytes and the longest level name 5, so 10 is enough.
  line.reserve(message.size() + 10);
  line += '[';
  line += level_name(level);
  line += "] ";
  line += message;
  line += '\n';
  // Held over the whole of `write_all`, so lines from several threads do not mix even when a write
  // is split.
  std::lock_guard<std::mutex> lock(g_stderr_lock);
  write_all(STDERR_FILENO, line);
}

// The sink is not owned and is used without a lock, so it must outlive every later log call.
void install(Sink* sink, Level max) {
  g_sink.store(sink);
  set_max_level(max);
}

void install_process_logger() {
  static Logger logger;
  // Only the variable's presence counts; an empty value also selects Debug.
  install(&logger, std::getenv("TESSARINE_DEBUG") ? Level::Debug : Level::Info);
}

bool enabled(Level level, std::string_view target) {
  Sink* sink = g_sink.load();
  return sink && sink->enabled(level, target);
}

void write(Level level, std::string_view target, std::string_view message) {
  if (Sink* sink = g_sink.load()) sink->log(level, target, message);
}

}  // namespace tessarine::log
