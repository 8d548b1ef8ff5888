#include "program_start.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <fstream>

namespace tessarine::bench {

namespace {

// A "Vm...:" line of /proc/PID/status in megabytes.
double status_mb(qint64 pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024 / 1e6;
  }
  return 0;
}

}  // namespace

ProgramStart start_to_first_frame(const StartOptions& options) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TESSARINE_HOME", QString::fromStdString(options.home.string()));
  env.insert("TESSARINE_OFFLINE", "1");
  for (const QString& key : options.extra.keys()) env.insert(key, options.extra.value(key));
  QProcess app;
  app.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  app.start(options.program, {});
  ProgramStart out;
  QByteArray err;
  while (timer.elapsed() < options.time_limit_ms && !out.painted) {
    app.waitForReadyRead(5);
    err += app.readAllStandardError();
    out.painted = err.contains("first frame in");
  }
  out.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  out.peak_mb = status_mb(app.processId(), "VmHWM:");
  out.resident_mb = status_mb(app.processId(), "VmRSS:");
  out.log = err.toStdString();
  app.kill();
  app.waitForFinished(5000);
  return out;
}

XServer::XServer(const char* screen) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    // -noreset: a server resets when its last client leaves, and a program started in the
    // middle of that reset cannot connect; every start here is the server's only client.
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char buffer[32] = {};
  ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
  ::close(fds[0]);
  if (n > 0) {
    // Appended, not ":" + the number: GCC 12 warns falsely of overlapping copies there.
    display_ = ':';
    display_.append(buffer, static_cast<size_t>(n - (buffer[n - 1] == '\n')));
  }
}

XServer::~XServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace tessarine::bench
