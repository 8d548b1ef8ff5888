#pragma once
// What has been in the trash too long, and the links still waiting for their metadata or a
// page screenshot.

#include <cstddef>
#include <vector>

#include "tessarine/library/model.hpp"

namespace tessarine {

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

struct WaitingLinks {
  std::vector<Id> metadata;     // without title and asset
  std::vector<Id> screenshots;  // with a title but without asset
};

// Bookmarks not in the trash and without an asset, in the library's order, at most the given
// numbers of each.
WaitingLinks links_waiting(const Library& library, size_t max_metadata, size_t max_screenshots);

}  // namespace tessarine
