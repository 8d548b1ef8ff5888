#pragma once
// A desktop daemon of the test's own, started on the test's private session bus (the test runs
// under dbus-run-session) and stopped with the test. A daemon that is not installed, or that
// does not take its bus name in time, fails the test with a message naming it: these tests
// never skip for lack of a service.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

namespace tessarine::testing_support {

class DesktopDaemon {
 public:
  DesktopDaemon() = default;
  DesktopDaemon(const DesktopDaemon&) = delete;
  DesktopDaemon& operator=(const DesktopDaemon&) = delete;
  ~DesktopDaemon() { stop(); }

  // Starts `program` (a path or a name on PATH) and waits for `bus_name` on the session bus.
  // `input` is written to its standard input, which is then closed.
  ::testing::AssertionResult start(
      const QString& program, const QStringList& args, const QString& bus_name,
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
      const QByteArray& input = {}) {
    if (!QDBusConnection::sessionBus().isConnected()) {
      return ::testing::AssertionFailure() << "no session bus: run the test under dbus-run-session";
    }
    const QString path =
        program.startsWith('/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFile::exists(path)) {
      return ::testing::AssertionFailure()
             << program.toStdString() << " is not installed (./dev test installs it)";
    }
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(path, args);
    if (!process_.waitForStarted(5000)) {
      return ::testing::AssertionFailure() << program.toStdString() << " did not start";
    }
    if (!input.isNull()) {
      process_.write(input);
      process_.waitForBytesWritten(2000);
      process_.closeWriteChannel();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10'000) {
      if (QDBusConnection::sessionBus().interface()->isServiceRegistered(bus_name).value()) {
        return ::testing::AssertionSuccess();
      }
      if (process_.state() == QProcess::NotRunning) break;
      QThread::msleep(50);
    }
    return ::testing::AssertionFailure()
           << program.toStdString() << " did not take " << bus_name.toStdString();
  }

  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
      process_.kill();
      process_.waitForFinished(3000);
    }
  }

  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
};

}  // namespace tessarine::testing_support
