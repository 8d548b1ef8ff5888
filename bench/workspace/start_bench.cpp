// Start-up from the snapshot: from starting the process to its first painted frame with a
// library of 100,000 items whose "library-snapshot.json" is in the cache folder (target 1 s),
// on an X server of the benchmark's own. The full read of the library follows in the
// background and is not part of the figure. Each repetition is one fresh start.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <string>

#include "library_generator.hpp"
#include "tessarine/library/snapshot/snapshot.hpp"

using namespace tessarine;

namespace {

// Xvfb on a free display, chosen by the server itself.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1440x900x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[32] = {};
    ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    if (n > 0)
      display_ = ":" + std::string(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n')));
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A home with the library in its default place and the snapshot of it.
struct Home {
  bench::ScratchDir dir;
  Home() {
    bench::GeneratorOptions options;
    options.items = 100000;
    Library lib = bench::write_library(dir.path() / "data" / "Tessarine Library", options);
    write_snapshot(lib, dir.path() / "cache");
  }
};

void BM_StartFromSnapshotToFirstFrame(benchmark::State& state) {
  static XServer server;
  static Home home;
  if (server.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(server.display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TESSARINE_HOME", QString::fromStdString(home.dir.path().string()));
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TESSARINE_DEBUG", "");
    QProcess app;
    app.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    app.start(TESSARINE_EXE, {});
    QByteArray err;
    bool painted = false;
    while (timer.elapsed() < 20000 && !painted) {
      app.waitForReadyRead(5);
      err += app.readAllStandardError();
      painted = err.contains("first frame in");
    }
    double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    app.kill();
    app.waitForFinished(5000);
    if (!painted) {
      state.SkipWithError("no first frame within 20 s");
      return;
    }
    if (err.contains("Could not open")) state.SkipWithError("the library did not open");
    state.SetIterationTime(seconds);
  }
}

}  // namespace

BENCHMARK(BM_StartFromSnapshotToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

BENCHMARK_MAIN();
