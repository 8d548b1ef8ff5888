#include "platform/work_pool.hpp"

#include <QCoreApplication>
#include <QThreadPool>

namespace tessarine::platform {

QThreadPool& platform_work_pool() {
  // Its calls end before the application object goes, as those of the shared pool do.
  static QThreadPool* pool = [] {
    qAddPostRoutine([] { platform_work_pool().waitForDone(); });
    return new QThreadPool;
  }();
  return *pool;
}

}  // namespace tessarine::platform
