#pragma once
// Work off the main thread: `work` runs on the thread pool, `done` runs later on the main thread
// with its result, unless `owner` is gone by then (a result for a closed window is dropped).
// Work gets copies of what it needs, never the shown library itself.

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <utility>

namespace tessarine {

template <typename R>
void run_in_background(QObject* owner, std::function<R()> work, std::function<void(R)> done) {
  QPointer<QObject> guard(owner);
  QThreadPool::globalInstance()->start(
      [guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<R>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result, done = std::move(done)] {
              if (guard) done(std::move(*result));
            },
            Qt::QueuedConnection);
      });
}

}  // namespace tessarine
