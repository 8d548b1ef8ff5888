#pragma once
// Starts the real program and waits for its first painted frame: what the start-up
// benchmarks measure. The program runs with its home in a folder of the benchmark's, offline,
// with the benchmark's extra environment (such as the X server to use), and is ended once its
// line "first frame in" has appeared or the time limit has passed. Also an X server of the
// benchmark's own, for the benchmarks that start the program on one.

#include <QProcessEnvironment>
#include <QString>
#include <filesystem>
#include <string>

namespace tessarine::bench {

struct ProgramStart {
  bool painted = false;    // the first frame came within the time limit
  double ms = 0;           // from starting the process to the line about its first frame
  double peak_mb = 0;      // the process's peak resident memory by then
  double resident_mb = 0;  // its resident memory then
  std::string log;         // what it wrote to standard error by then
};

struct StartOptions {
  QString program;
  std::filesystem::path home;  // TESSARINE_HOME
  QProcessEnvironment extra;   // put over the environment of the benchmark
  int time_limit_ms = 30'000;
};

ProgramStart start_to_first_frame(const StartOptions& options);

// Xvfb on a free display, chosen by the server itself; ended with the object.
class XServer {
 public:
  explicit XServer(const char* screen = "1440x900x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
};

}  // namespace tessarine::bench
