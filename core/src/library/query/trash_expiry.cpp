/*
 * Collects the ids of boards and items deleted before a cutoff, boards first because an item whose
 * board is already listed is left out.
 */
#include "tessarine/library/query/trash_expiry.hpp"

#include <unordered_set>

namespace tessarine::query {

ExpiredTrash expired_trash(const Library& library, TimeMs now) {
  const TimeMs cutoff = now - kTrashExpiryMs;
  ExpiredTrash out;
  std::unordered_set<Id, IdHash> listed;
  for (const auto& [id, board] : library.boards) {
    // Strictly less: something deleted exactly at the cutoff is kept.
    if (board->deletedAt && *board->deletedAt < cutoff) {
      out.boards.push_back(id);
      listed.insert(id);
    }
  }
  for (const auto& [id, item] : library.items) {
    if (item->deletedAt && *item->deletedAt < cutoff && !listed.contains(item->board)) {
      out.items.push_back(id);
    }
  }
  return out;
}

}  // namespace tessarine::query
