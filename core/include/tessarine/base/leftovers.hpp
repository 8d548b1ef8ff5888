#pragma once
// Large temporaries whose freeing a caller puts off: the text of a file of a hundred megabytes
// and a quarter of a million strings made while reading it take tens of milliseconds to give
// back, which a thread that hands its result on need not spend before handing it on. Whatever
// is kept here is freed when `clear` is called or the holder goes away, on the thread that does
// that.

#include <memory>
#include <utility>
#include <vector>

namespace tessarine {

class Leftovers {
 public:
  template <typename T>
  void keep(T value) {
    held_.push_back(std::make_shared<T>(std::move(value)));
  }
  bool empty() const { return held_.empty(); }
  void clear() { held_.clear(); }

 private:
  std::vector<std::shared_ptr<void>> held_;
};

}  // namespace tessarine
