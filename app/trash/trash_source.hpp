#pragma once
// What the trash page shows, and nothing it could change: the library, whose trashed boards
// and items it lists, with its revision.

#include <cstdint>

#include "tessarine/library/model/model.hpp"

namespace tessarine::app {

class TrashSource {
 public:
  virtual ~TrashSource() = default;

  virtual const Library& library() const = 0;
  virtual uint64_t revision() const = 0;
};

}  // namespace tessarine::app
