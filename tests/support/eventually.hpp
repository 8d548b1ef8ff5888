#pragma once
// Waiting in Qt tests run by GoogleTest. Qt's QTRY_* macros report a timeout to Qt's own test log
// and return from the test, which GoogleTest then counts as passed; these waits give a result the
// test checks itself.

#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace tessarine::testing_support {

// Runs the event loop until `done` holds; false when `limit_ms` passed first.
inline bool eventually(const std::function<bool()>& done, int limit_ms = 5'000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit_ms) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace tessarine::testing_support
