#pragma once
// The one way end-to-end tests run a program on the test's X server: the real program (or a
// small helper program of the tests), with the arguments and environment the test gives, its
// error output collected in a file, its standard output at hand, and waits on either.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace tessarine::testing_support {

class RunningTessarine {
 public:
  // The real program with a home folder of the test's own, offline, in English and with its
  // debug lines; its error output in "stderr.txt" in that home.
  RunningTessarine(const QString& exe, const QString& home) : log_path_(home + "/stderr.txt") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARINE_HOME", home);
    env.insert("TESSARINE_OFFLINE", "1");
    env.insert("TESSARINE_DEBUG", "1");
    env.insert("TESSARINE_LANG", "en");
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.setStandardErrorFile(log_path_);
    process_.start(exe, {});
  }
  // `exe` with `args` and `env`, started in `dir`, which also holds its error output (a file of
  // its own per program, so several may share the folder).
  RunningTessarine(const QString& exe, const QStringList& args, const QProcessEnvironment& env,
                   const QString& dir)
      : log_path_(dir + "/stderr-" + QString::number(++count_) + ".txt") {
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(dir);
    process_.setStandardErrorFile(log_path_);
    process_.start(exe, args);
    EXPECT_TRUE(process_.waitForStarted(5000)) << exe.toStdString();
  }
  ~RunningTessarine() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  RunningTessarine(const RunningTessarine&) = delete;
  RunningTessarine& operator=(const RunningTessarine&) = delete;

  bool started() { return process_.waitForStarted(5000); }
  bool running() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }

  // Everything it has written to its error output so far.
  QString log() const {
    QFile f(log_path_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // How often `text` is in its error output so far.
  int count(const QString& text) const { return log().count(text); }
  // Waits until its error output holds `text`.
  bool wait_log(const QString& text, int ms = 10000) const { return wait_count(text, 0, ms) >= 0; }
  // Waits until its error output holds `text` more than `seen` times; the time it took, or -1.
  qint64 wait_count(const QString& text, int seen, int ms) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      if (count(text) > seen) return t.elapsed();
      QThread::msleep(10);
    }
    return -1;
  }

  // Everything it has written to its standard output so far.
  QString output() { return out_ += QString::fromUtf8(process_.readAllStandardOutput()); }
  bool wait_output(const QString& text, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      process_.waitForReadyRead(50);
      if (output().contains(text)) return true;
    }
    return false;
  }

  // Its exit code; -1 when it did not end in time, -2 when it crashed.
  int wait_exit(int ms = 5000) {
    if (!process_.waitForFinished(ms)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
  }

 private:
  static inline int count_ = 0;
  QString log_path_;
  QProcess process_;
  QString out_;
};

}  // namespace tessarine::testing_support
