#pragma once
// Errors as values with a chain of context texts, outermost first, and a small
// expected-style result type used across module boundaries.

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tessarine {

class Error {
 public:
  Error() = default;
  explicit Error(std::string message, int sys_errno = 0) : chain_{std::move(message)}, errno_(sys_errno) {}

  // An error from a failed system call: the system's text for `err`.
  static Error from_errno(int err);

  // Wraps this error in an outer context ("reading {}", "parsing {}").
  Error context(std::string outer) && {
    chain_.insert(chain_.begin(), std::move(outer));
    return std::move(*this);
  }
  Error context(std::string outer) const& { return Error(*this).context(std::move(outer)); }

  // The whole chain joined by ": ".
  std::string message() const;
  const std::vector<std::string>& chain() const { return chain_; }
  // The innermost text (the system's or the reader's).
  const std::string& root() const { return chain_.back(); }
  // errno of the failed system call at the root, 0 when the error did not come from one.
  int sys_errno() const { return errno_; }

 private:
  std::vector<std::string> chain_{""};
  int errno_ = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const& { assert(!ok()); return std::get<1>(v_); }
  Error&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(std::move(error)), failed_(true) {}
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { assert(failed_); return err_; }
  Error&& error() && { assert(failed_); return std::move(err_); }

 private:
  Error err_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace tessarine
