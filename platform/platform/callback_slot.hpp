#pragma once
// A stored callback of the platform. It is taken out under the lock and called with the lock
// released, so it may call back into the platform and even replace itself; afterwards it is put
// back unless a new callback was stored meanwhile (then the taken one is destroyed).

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace tessarine::platform {

template <typename Sig>
class CallbackSlot;

template <typename R, typename... Args>
class CallbackSlot<R(Args...)> {
 public:
  using Fn = std::function<R(Args...)>;

  void store(Fn fn) {
    Fn old;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      old = std::exchange(fn_, std::move(fn));
    }
    // `old` is destroyed here, outside the lock: its destructor may reach the platform.
  }

  bool has() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(fn_);
  }

  // Calls the callback when one is stored; none when there is none.
  auto fire(Args... args) {
    using Out = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    Fn taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      taken = std::exchange(fn_, nullptr);
    }
    if (!taken) return Out{};
    if constexpr (std::is_void_v<R>) {
      taken(args...);
      put_back(std::move(taken));
      return Out{true};
    } else {
      R result = taken(args...);
      put_back(std::move(taken));
      return Out{std::move(result)};
    }
  }

  // For one-shot callbacks: taken once, never put back.
  Fn take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(fn_, nullptr);
  }

 private:
  void put_back(Fn taken) {
    Fn replaced;  // declared first: destroyed after the lock is released
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!fn_) {
        fn_ = std::move(taken);
      } else {
        replaced = std::move(taken);  // a callback stored meanwhile wins
      }
    }
  }

  mutable std::mutex mutex_;
  Fn fn_;
};

}  // namespace tessarine::platform
