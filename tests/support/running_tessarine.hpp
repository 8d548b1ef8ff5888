#pragma once
// The real program in end-to-end tests: started with a home folder of the test's own, offline,
// in English and with its debug lines, its error output collected in a file in that home.

#include <QFile>
#include <QProcess>
#include <QString>

namespace tessarine::testing_support {

class RunningTessarine {
 public:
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
  ~RunningTessarine() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  RunningTessarine(const RunningTessarine&) = delete;
  RunningTessarine& operator=(const RunningTessarine&) = delete;

  bool started() { return process_.waitForStarted(5000); }
  qint64 pid() const { return process_.processId(); }
  // Everything it has written to its error output so far.
  QString log() const {
    QFile f(log_path_);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

 private:
  QString log_path_;
  QProcess process_;
};

}  // namespace tessarine::testing_support
