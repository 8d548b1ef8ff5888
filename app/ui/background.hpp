#pragma once
// The one way the application runs work off the main thread. Every job starts on a
// QThreadPool (the application's background pool unless a bounded pool of its own is given) and
// gets copies of what it needs, never the shown library itself. Its results come back to the main
// thread as queued calls that run only while their receiver (an object of the main thread) still
// exists: a result for a closed window is dropped. The receiver is looked at on the main thread
// only, since a worker cannot tell whether an object of another thread is being deleted. A result
// the main thread must wait for before any event loop runs is a `BackgroundResult`.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <utility>

class QThreadPool;

namespace tessarine::app {

// The pool the application's own work runs on when no other is given. Qt's shared pool
// (QThreadPool::globalInstance) is left to Qt: its image scaling and conversion split large
// pictures into parts queued there and wait for them, on the main thread while painting too.
// A job of ours holding one of its threads while waiting for such a part (or for a thread
// that waits for one) could leave no thread to run it, and everything would wait for good.
QThreadPool& background_pool();

// Runs `job` on `pool`, the background pool when none is given.
void start_in_background(std::function<void()> job, QThreadPool* pool = nullptr);

// Queues `call` to the main thread, where it runs unless `receiver` is gone by then (or the
// application has ended). Safe to call from any thread; calls to one receiver keep their order.
void post_to_main(const QPointer<QObject>& receiver, std::function<void()> call);

// Work that hands results on while it runs: `work` calls `send` on its own thread as often as
// it likes, and each result reaches `done` on the main thread, in order, while `receiver` lives.
template <typename R>
using Send = std::function<void(R)>;
template <typename R>
void run_in_background_sending(QObject* receiver, std::function<void(const Send<R>& send)> work,
                               std::function<void(R)> done, QThreadPool* pool = nullptr) {
  QPointer<QObject> guard(receiver);
  auto deliver = std::make_shared<std::function<void(R)>>(std::move(done));
  start_in_background(
      [guard, deliver, work = std::move(work)] {
        work([&guard, &deliver](R result) {
          auto held = std::make_shared<R>(std::move(result));
          post_to_main(guard, [deliver, held] { (*deliver)(std::move(*held)); });
        });
      },
      pool);
}

// Work with one result: `done` gets it on the main thread unless `receiver` is gone by then.
template <typename R>
void run_in_background(QObject* receiver, std::function<R()> work, std::function<void(R)> done,
                       QThreadPool* pool = nullptr) {
  run_in_background_sending<R>(
      receiver, [work = std::move(work)](const Send<R>& send) { send(work()); }, std::move(done),
      pool);
}

// A result made ahead on the background pool for the main thread to take when it needs it, even
// before the application object exists. Taken before a worker began it, the work runs on the
// taking thread instead, so a pool with no thread to spare delays it but never loses it.
template <typename R>
class BackgroundResult {
 public:
  explicit BackgroundResult(std::function<R()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    state_->result = state_->promise.get_future();
    start_in_background([state = state_] {
      if (!state->claim(Claim::Worker)) return;
      try {
        state->promise.set_value(state->work());
      } catch (...) {
        state->promise.set_exception(std::current_exception());
      }
    });
  }
  // Waits for a worker that already began; one that has not yet never will.
  ~BackgroundResult() {
    if (!state_->claim(Claim::Owner) && state_->result.valid()) state_->result.wait();
  }
  BackgroundResult(const BackgroundResult&) = delete;
  BackgroundResult& operator=(const BackgroundResult&) = delete;

  // Whether the result is still to be taken.
  bool available() const { return state_->result.valid(); }
  // The result (once: see `available`): waits for the worker, or does the work here when no
  // worker began it. What the work threw is thrown here.
  R take() {
    if (!state_->claim(Claim::Owner)) return state_->result.get();
    state_->result = {};
    return state_->work();
  }

 private:
  enum class Claim { None, Worker, Owner };
  struct State {
    std::atomic<Claim> claimed{Claim::None};
    std::function<R()> work;
    std::promise<R> promise;
    std::future<R> result;
    // True for the first to claim the work.
    bool claim(Claim who) {
      Claim none = Claim::None;
      return claimed.compare_exchange_strong(none, who);
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace tessarine::app
