#pragma once
// SIGTERM, SIGINT and SIGHUP end the application in order instead of at once: their handler only
// writes a byte into a pipe (all a signal handler may safely do), and the main thread's event
// loop reads it and calls the application's quit, which saves what is pending as the Quit
// command does. One instance per process.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tessarine::platform {

class TerminationSignals : public QObject {
 public:
  // Catches the three signals from now on; `quit` runs on the main thread for each one.
  explicit TerminationSignals(std::function<void()> quit, QObject* parent = nullptr);
  // The signals get their default action back.
  ~TerminationSignals() override;

 private:
  void drain();

  std::function<void()> quit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tessarine::platform
