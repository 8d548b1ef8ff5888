#include "ui/background.hpp"

#include <QCoreApplication>
#include <QThreadPool>

namespace tessarine {

void start_in_background(std::function<void()> job, QThreadPool* pool) {
  (pool ? pool : QThreadPool::globalInstance())->start(std::move(job));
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

}  // namespace tessarine
