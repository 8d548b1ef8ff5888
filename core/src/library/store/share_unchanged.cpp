/*
 * Rebuilds a reopened library's maps on top of the earlier library's maps, so that whatever did
 * not change stays shared between the two. Boards and items go through rebased, and stamps are
 * patched from a list of differing paths.
 */
#include "tessarine/library/store/share_unchanged.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tessarine::store {

namespace {

// `before` with what `now` holds otherwise: the records that are the very ones `before` holds
// are left shared.
template <typename Map>
Map rebased(const Map& now, const Map& before) {
  Map out = before;
  for (const auto& [key, value] : now) {
    auto old = before.find(key);
    // Only a new or differing record is written, since each write can unshare part of the map.
    if (old == before.end() || !old->second.same(value)) out.insert_or_assign(key, value);
  }
  std::vector<typename Map::key_type> gone;
  for (const auto& entry : before)
    if (now.find(entry.first) == now.end()) gone.push_back(entry.first);
  // The copy began with all the old keys, so those that are gone must be taken out.
  for (const auto& key : gone) out.erase(key);
  return out;
}

}  // namespace

void share_unchanged(Library& reopened, const Library& before) {
  reopened.boards = rebased(reopened.boards, before.boards);
  reopened.items = rebased(reopened.items, before.items);
  StampMap stamps = before.stamps;
  for_each_difference(before.stamps, reopened.stamps, [&](const std::string& path) {
    auto now = reopened.stamps.find(path);
    if (now == reopened.stamps.end())
      stamps.erase(path);
    else
      stamps.insert_or_assign(path, now->second);
  });
  // The callback reads the reopened stamps, so they are replaced only after the walk ends.
  reopened.stamps = std::move(stamps);
}

}  // namespace tessarine::store
