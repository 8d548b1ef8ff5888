#include "tessarine/library/undo/undo.hpp"

#include <filesystem>

#include "tessarine/base/log.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::undo {

namespace {

constexpr const char* kLog = "tessarine_core::library";

// The target takes the present value of every field the recorded step left as it was.
template <typename T>
void keep_present(T& target, const T& source, const T& present) {
  if (source == target) target = present;
}

void merge_item(Item& target, const Item& source, const Item& present) {
  keep_present(target.title, source.title, present.title);
  keep_present(target.text, source.text, present.text);
  keep_present(target.brief, source.brief, present.brief);
  keep_present(target.url, source.url, present.url);
  keep_present(target.order, source.order, present.order);
  keep_present(target.tagIds, source.tagIds, present.tagIds);
  keep_present(target.asset, source.asset, present.asset);
  keep_present(target.canvas, source.canvas, present.canvas);
  keep_present(target.deletedAt, source.deletedAt, present.deletedAt);
  keep_present(target.trashedWithBoard, source.trashedWithBoard, present.trashedWithBoard);
  keep_present(target.board, source.board, present.board);
}

// A record that is gone for good (purged, or its board purged) is no failure: there is nothing
// left to bring back. Only a write that failed is reported.
Status apply_board(Library& library, const Board& target) {
  auto it = library.boards.find(target.id);
  if (it == library.boards.end()) return {};  // purged
  if (Status saved = store::save_board(library, target); !saved) {
    log::warn(kLog, "undo: could not write board {}: {}", target.id.str(), saved.error().message());
    return saved;
  }
  it->second = Cow<Board>(target);
  return {};
}

Status apply_item(Library& library, const Item& target) {
  auto it = library.items.find(target.id);
  if (it == library.items.end()) return {};  // purged
  if (!library.board(target.board)) return {};
  const Cow<Item> present = it->second;

  Item working = target;
  // An undo or redo never takes an asset file away from an item, nor what was learnt about it.
  if (present->asset && (!target.asset || target.asset->file == present->asset->file))
    working.asset = present->asset;

  const bool moving = present->board != target.board;
  const bool moves_asset = moving && present->asset.has_value();
  if (moves_asset) {
    if (Status moved = store::move_asset_file(library.root, present->asset->file.str(),
                                              present->board, target.board);
        !moved) {
      log::warn(kLog, "undo: could not move the asset of {}: {}", target.id.str(),
                moved.error().message());
      return moved;
    }
  }
  // The new file is written before the old one goes, so that a failed write loses nothing.
  if (Status saved = store::save_item(library, working); !saved) {
    if (moves_asset)
      (void)store::move_asset_file(library.root, present->asset->file.str(), target.board,
                                   present->board);
    log::warn(kLog, "undo: could not write item {}: {}", target.id.str(), saved.error().message());
    return saved;
  }
  if (moving) {
    std::error_code ec;
    std::filesystem::remove(store::item_path(library.root, present->board, present->id), ec);
    library.stamps.erase(store::item_rel_path(present->board, present->id));
  }
  it->second = Cow<Item>(std::move(working));
  return {};
}

}  // namespace

LibraryContents capture_contents(const Library& library) {
  return LibraryContents{library.boards, library.items};
}

namespace {

// Only shards the library no longer shares with the before-image can hold changed records;
// within them a record whose handle is still the same one is unchanged.
template <typename T, typename Changes, typename Created>
void collect_changes(const CowMap<T>& before, const CowMap<T>& now, Changes& out, Created created) {
  now.for_each_unshared(before, [&](const std::pair<Id, Cow<T>>& entry) {
    auto it = before.find(entry.first);
    if (it == before.end()) {
      out.push_back({created(*entry.second), *entry.second});
    } else if (!it->second.same(entry.second) && !(*it->second == *entry.second)) {
      out.push_back({*it->second, *entry.second});
    }
  });
}

}  // namespace

ContentChanges compare_contents(const LibraryContents& before, const Library& library, TimeMs now) {
  ContentChanges out;
  collect_changes(before.items, library.items, out.items, [now](Item created) {
    created.deletedAt = now;
    created.trashedWithBoard = false;
    return created;
  });
  collect_changes(before.boards, library.boards, out.boards, [now](Board created) {
    created.deletedAt = now;
    return created;
  });
  return out;
}

Status apply_change(Library& library, UndoEntry& entry, UndoDirection direction) {
  const bool undo = direction == UndoDirection::Undo;
  auto target_of = [&](ItemChange& c) -> Item& { return undo ? c.before : c.after; };
  auto source_of = [&](ItemChange& c) -> Item& { return undo ? c.after : c.before; };

  for (ItemChange& change : entry.items) {
    const Item* present = library.item(target_of(change).id);
    if (!present) continue;
    merge_item(target_of(change), source_of(change), *present);
    source_of(change) = *present;
  }
  // Every pair is tried; the first failure is the one reported.
  Status outcome;
  auto keep_first = [&outcome](Status status) {
    if (!status && outcome) outcome = std::move(status);
  };
  for (BoardChange& change : entry.boards)
    keep_first(apply_board(library, undo ? change.before : change.after));
  for (ItemChange& change : entry.items) keep_first(apply_item(library, target_of(change)));
  return outcome;
}

}  // namespace tessarine::undo
