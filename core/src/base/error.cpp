#include "tessarine/base/error.hpp"

#include <cstring>

namespace tessarine {

Error Error::from_errno(int err) {
  // Rust-style system text, e.g. "No such file or directory (os error 2)".
  std::string text = std::strerror(err);
  text += " (os error " + std::to_string(err) + ")";
  return Error(std::move(text), err);
}

std::string Error::message() const {
  std::string out;
  for (size_t i = 0; i < chain_.size(); ++i) {
    if (i) out += ": ";
    out += chain_[i];
  }
  return out;
}

}  // namespace tessarine
