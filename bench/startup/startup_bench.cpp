// Start-up: from starting the process to its first painted frame, with an empty library, on an
// X server of the benchmark's own (1440 x 900). Each repetition is one fresh start; the median
// is the figure to read (target: 300 ms).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <string>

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

void BM_StartToFirstFrame(benchmark::State& state) {
  static XServer server;
  if (server.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  for (auto _ : state) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(server.display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TESSARINE_HOME", home.path());
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TESSARINE_DEBUG", "");
    QProcess app;
    app.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    app.start(TESSARINE_EXE, {});
    QByteArray err;
    bool painted = false;
    while (timer.elapsed() < 10000 && !painted) {
      app.waitForReadyRead(5);
      err += app.readAllStandardError();
      painted = err.contains("first frame in");
    }
    double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    app.kill();
    app.waitForFinished(5000);
    if (!painted) {
      state.SkipWithError("no first frame within 10 s");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
      return *std::min_element(v.begin(), v.end());
    });

BENCHMARK_MAIN();
