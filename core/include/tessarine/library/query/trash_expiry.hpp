#pragma once
// What has been in the trash too long.

#include <cstddef>
#include <vector>

#include "tessarine/library/model/model.hpp"

namespace tessarine::query {

// 30 days.
inline constexpr TimeMs kTrashExpiryMs = 2'592'000'000;

struct ExpiredTrash {
  std::vector<Id> boards;
  // Items whose board is not listed: the items of a listed board go with it.
  std::vector<Id> items;
  size_t count() const { return boards.size() + items.size(); }
};

// Boards and items put into the trash before `now` minus the expiry (strictly).
ExpiredTrash expired_trash(const Library& library, TimeMs now);

}  // namespace tessarine::query
