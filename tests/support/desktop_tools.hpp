#pragma once
// Driving real programs under X in end-to-end tests: running a tool, xdotool, finding and
// focusing a process's window, and polling without an event loop of the test's own.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace tessarine::testing_support {

// Runs `program` to its end (or `timeout_ms`) and gives its standard output.
inline QString run_tool(const QString& program, const QStringList& args, int timeout_ms = 10'000) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(timeout_ms);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs xdotool; true when it succeeded. Its output, trimmed, goes to `out` when one is given.
inline bool xdotool(const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  const bool ok = p.waitForFinished(10'000) && p.exitCode() == 0;
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  return ok;
}

// What xdotool printed, trimmed.
inline QString xdotool_output(const QStringList& args) {
  QString out;
  xdotool(args, &out);
  return out;
}

// Polls `check` for up to `ms`; true once it held.
template <typename Check>
bool wait_until(Check check, int ms = 8'000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (check()) return true;
    QThread::msleep(50);
  }
  return check();
}

// The last mapped window of a process; empty when none showed within `ms`. The default is
// generous because a loaded machine can take many seconds to map a first window, and the wait
// ends as soon as one shows.
inline QString wait_window(qint64 pid, int ms = 30'000) {
  QString found;
  wait_until(
      [&] {
        QString ids = xdotool_output({"search", "--onlyvisible", "--pid", QString::number(pid)});
        if (!ids.isEmpty()) found = ids.split('\n').last();
        return !found.isEmpty();
      },
      ms);
  return found;
}

// Gives `window` the keyboard; there is no window manager to do it.
inline void focus(const QString& window) {
  xdotool({"windowfocus", "--sync", window});
  QThread::msleep(200);
}

}  // namespace tessarine::testing_support
