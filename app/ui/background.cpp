#include "ui/background.hpp"

#include <QCoreApplication>
#include <QThreadPool>

namespace tessarine::app {

QThreadPool& background_pool() {
  // Its jobs end before the application object goes, as those of Qt's shared pool do: later,
  // the program's static objects they may use are being destroyed.
  static QThreadPool* pool = [] {
    qAddPostRoutine([] { background_pool().waitForDone(); });
    return new QThreadPool;
  }();
  return *pool;
}

void start_in_background(std::function<void()> job, QThreadPool* pool) {
  (pool ? pool : &background_pool())->start(std::move(job));
}

void post_to_main(const QPointer<QObject>& receiver, std::function<void()> call) {
  // Posted to the application object, which outlives every receiver, and checked there: the
  // receiver itself may be deleted on the main thread while this runs.
  auto* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [receiver, call = std::move(call)] {
        if (receiver) call();
      },
      Qt::QueuedConnection);
}

}  // namespace tessarine::app
