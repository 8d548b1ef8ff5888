// Edits of items: adding them (with their asset files), ordering, tagging, placing on a
// canvas, replacing their asset, and purging an item for good.

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::edits {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTarget = "tessarine_core::library";

// Writes `changed` and then puts it in place of the stored item, unless it equals the stored
// item in every field, in which case nothing is written.
Status store_if_changed(Library& library, Item changed) {
  // An item that is not in the library yet has no stored version to compare with and is written.
  const Item* stored = library.item(changed.id);
  if (stored && *stored == changed) return {};
  if (Status s = store::save_item(library, changed); !s) return s;
  Id id = changed.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(changed)));
  return {};
}

// Memory changes only after the file is written, so a failed save leaves no item that exists in
// memory alone.
Result<Id> save_and_insert(Library& library, Item item) {
  if (Status s = store::save_item(library, item); !s) return std::move(s).error();
  Id id = item.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(item)));
  return id;
}

bool has_tag(const Item& item, const Id& tag) {
  return std::find(item.tagIds.begin(), item.tagIds.end(), tag) != item.tagIds.end();
}

}  // namespace

// Gives a key below that of every item on the board, with NaN keys ignored. Orders -2 and 5 give
// -3; an empty board, or one whose keys are all 1 or more, gives 0.
double next_sort_key(const Library& library, const Id& board) {
  double smallest = 1.0;
  for (const auto& [id, item] : library.items) {
    if (item->board == board && !std::isnan(item->order) && item->order < smallest)
      smallest = item->order;
  }
  return smallest - 1.0;
}

// Overwrites the item's order with a fresh key from next_sort_key, and fails without storing the
// item if the board is unknown or its asset cannot be copied.
Result<Id> add_item(Library& library, Item item, const std::optional<store::AssetSource>& source) {
  if (!library.board(item.board)) return Error("board not found");
  item.order = next_sort_key(library, item.board);
  if (source) {
    auto asset = store::add_asset_file(library.root, item.board, item.id, *source);
    if (!asset) return std::move(asset).error();
    item.asset = std::move(*asset);
  }
  // The path has to be worked out before the item is moved from on the next line.
  auto copied = store::asset_path(library, item);
  auto added = save_and_insert(library, std::move(item));
  // Nothing refers to a file copied in for an item that was not saved.
  if (!added && source && copied) ::unlink(copied->c_str());
  return added;
}

// Unlike add_item, this keeps the order the item came with, does not look up its board, and still
// saves the item when its asset cannot be added.
Result<Id> add_prepared_item(Library& library, Item item,
                             const std::optional<store::AssetSource>& source) {
  if (source) {
    auto asset = store::add_asset_file(library.root, item.board, item.id, *source);
    if (asset) {
      item.asset = std::move(*asset);
    } else {
      log::warn(kTarget, "asset for {} not imported: {}", item.id.str(), asset.error().message());
    }
  }
  return save_and_insert(library, std::move(item));
}

// Removes the tag only when every listed item carries it; otherwise adds it where it is missing.
// With one of two items tagged, the first call tags the other and a second call clears both.
Status toggle_tag(Library& library, const std::vector<Id>& items, const Id& tag) {
  if (items.empty()) return {};
  // An unknown id makes this false, and the loop below then reports it as an error.
  const bool removing = std::all_of(items.begin(), items.end(), [&](const Id& id) {
    const Item* item = library.item(id);
    return item && has_tag(*item, tag);
  });
  for (const Id& id : items) {
    const Item* stored = library.item(id);
    // Items handled before the error keep their change, both on disk and in memory.
    if (!stored) return Error("item not found");
    Item changed = *stored;
    if (removing) {
      // Removes every occurrence, so an id listed twice in tagIds does not survive.
      std::erase(changed.tagIds, tag);
    } else if (!has_tag(changed, tag)) {
      changed.tagIds.push_back(tag);
    }
    changed.updatedAt = now_ms();
    if (Status s = store_if_changed(library, std::move(changed)); !s) return s;
  }
  return {};
}

Status set_canvas_rects(Library& library, const std::vector<std::pair<Id, CanvasRect>>& rects) {
  for (const auto& [id, rect] : rects) {
    const Item* stored = library.item(id);
    if (!stored) return Error("item not found");
    Item changed = *stored;
    // updatedAt is left as it was, so placing an item where it already lies compares equal and
    // writes nothing.
    changed.canvas = rect;
    if (Status s = store_if_changed(library, std::move(changed)); !s) return s;
  }
  return {};
}

Status set_item_asset_file(Library& library, const Id& id, const store::AssetSource& source) {
  const Item* stored = library.item(id);
  if (!stored) return Error("item not found");
  auto asset = store::add_asset_file(library.root, stored->board, stored->id, source);
  if (!asset) return std::move(asset).error();
  // Must be read while the item still names its former asset, since the stored record is replaced
  // below.
  const auto old_file = store::asset_path(library, *stored);

  Item changed = *stored;
  changed.asset = std::move(*asset);
  changed.updatedAt = now_ms();
  if (Status s = store::save_item(library, changed); !s) return s;
  library.items.insert_or_assign(id, Cow<Item>(std::move(changed)));
  if (old_file) ::unlink(old_file->c_str());
  return {};
}

// An unknown id does nothing. The results of the unlink calls are ignored, so files that are
// already gone do not keep the records from being dropped.
void purge_item(Library& library, const Id& id) {
  const Item* item = library.item(id);
  if (!item) return;
  // Only a plain asset name has a path, so a hostile name never removes anything elsewhere.
  if (auto asset = store::asset_path(library, *item)) ::unlink(asset->c_str());
  // Built before the erase at the end, because item points into the library's record.
  const fs::path file = store::item_path(library.root, item->board, item->id);
  ::unlink(file.c_str());
  library.stamps.erase(store::relative_path(library.root, file));
  library.items.erase(id);
}

}  // namespace tessarine::edits
