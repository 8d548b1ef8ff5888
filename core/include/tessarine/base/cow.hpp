#pragma once
// A copy-on-write handle to an immutable record. Copies share the record; `mut()` gives a
// private copy first when the record is shared, so a copied library never sees later edits.

#include <memory>
#include <utility>

namespace tessarine {

template <typename T>
class Cow {
 public:
  Cow() : p_(std::make_shared<const T>()) {}
  Cow(T value) : p_(std::make_shared<const T>(std::move(value))) {}

  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T& get() const { return *p_; }

  // A writable record, unshared first when another handle holds it.
  T& mut() {
    if (p_.use_count() != 1) p_ = std::make_shared<const T>(*p_);
    return const_cast<T&>(*p_);
  }

  // True when both handles hold the very same record (no comparison of contents).
  bool same(const Cow& other) const { return p_ == other.p_; }

 private:
  std::shared_ptr<const T> p_;
};

}  // namespace tessarine
