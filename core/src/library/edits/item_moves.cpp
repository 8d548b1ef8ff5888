#include "tessarine/library/edits/item_moves.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tessarine/base/clock.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/file_copy.hpp"
#include "tessarine/library/store/files.hpp"
#include "tessarine/library/store/paths.hpp"

namespace tessarine::edits {

namespace fs = std::filesystem;

namespace {

// Offset of a duplicate from its source on a canvas, in canvas units.
constexpr float kDuplicateOffset = 24;
// How far behind its source a duplicate sorts: close enough to follow it directly.
constexpr double kDuplicateOrderStep = 0.000001;

// The target's tags of the titles the item carries on its own board, in the item's order.
Result<std::vector<Id>> tags_on_target(Library& library, const Item& item, const Id& target) {
  std::vector<std::string> titles;
  if (const Board* from = library.board(item.board)) {
    for (const Id& tag : item.tagIds) {
      for (const Tag& known : from->tags) {
        if (known.id == tag) titles.push_back(known.title);
      }
    }
  }
  std::vector<Id> ids;
  for (const std::string& title : titles) {
    auto id = ensure_tag(library, target, title);
    if (!id) return std::move(id).error();
    ids.push_back(*id);
  }
  return ids;
}

// Moves one asset file between assets folders; gives false when there was nothing to move.
// A file that is gone already has nothing left to lose; any other failure is the error, with
// the source left in place.
Result<bool> move_file(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (ec) return Error::from_errno(ec.value()).context(strfmt("creating {}", to.parent_path()));
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0 && errno == ENOENT) return false;
  if (Status copied = store::copy_via_temp(from, to); !copied) {
    return std::move(copied).error().context(strfmt("moving {}", from));
  }
  ::unlink(from.c_str());
  return true;
}

Status move_one(Library& library, const Item& stored, const Id& target) {
  auto tags = tags_on_target(library, stored, target);
  if (!tags) return std::move(tags).error();

  Item moved = stored;
  moved.board = target;
  moved.tagIds = std::move(*tags);
  moved.order = next_sort_key(library, target);
  moved.canvas.reset();
  moved.updatedAt = now_ms();

  const std::optional<fs::path> old_asset = store::asset_path(library, stored);
  const std::optional<fs::path> new_asset = store::asset_path(library, moved);
  bool asset_moved = false;
  if (old_asset && new_asset) {
    auto done = move_file(*old_asset, *new_asset);
    if (!done) return std::move(done).error();
    asset_moved = *done;
  }

  if (Status saved = store::save_item(library, moved); !saved) {
    // The item stays on its board, so its picture goes back to where the item looks for it.
    if (asset_moved) ::rename(new_asset->c_str(), old_asset->c_str());
    return saved;
  }
  const fs::path old_file = store::item_path(library.root, stored.board, stored.id);
  ::unlink(old_file.c_str());
  library.stamps.erase(store::relative_path(library.root, old_file));
  const Id id = moved.id;
  library.items.insert_or_assign(id, Cow<Item>(std::move(moved)));
  return {};
}

}  // namespace

Status trash_items(Library& library, const std::vector<Id>& ids, TimeMs now) {
  for (const Id& id : ids) {
    const Item* stored = library.item(id);
    if (!stored) return Error("item not found");
    Item changed = *stored;
    changed.deletedAt = now;
    changed.trashedWithBoard = false;
    if (changed == *stored) continue;
    if (Status saved = store::save_item(library, changed); !saved) return saved;
    library.items.insert_or_assign(id, Cow<Item>(std::move(changed)));
  }
  return {};
}

Status move_items_to_board(Library& library, const std::vector<Id>& ids, const Id& target) {
  if (!library.board(target)) return Error("board not found");
  for (const Id& id : ids) {
    const Item* stored = library.item(id);
    if (!stored || stored->board == target) continue;
    if (Status moved = move_one(library, Item(*stored), target); !moved) return moved;
  }
  return {};
}

Result<Id> duplicate_item(Library& library, const Id& id) {
  const Item* found = library.item(id);
  if (!found) return Error("item not found");
  const Item source = *found;

  Item copy = Item::create(source.board, source.kind);
  copy.text = source.text;
  copy.brief = source.brief;
  copy.url = source.url;
  copy.tagIds = source.tagIds;
  copy.order = source.order + kDuplicateOrderStep;
  if (!source.title.empty()) copy.title = strfmt("{} copy", source.title);
  if (source.canvas) {
    CanvasRect rect = *source.canvas;
    rect.x += kDuplicateOffset;
    rect.y += kDuplicateOffset;
    rect.z += 1;
    copy.canvas = rect;
  }
  std::optional<store::AssetSource> asset;
  if (auto path = store::asset_path(library, source)) asset = store::AssetSource(*path);
  return add_prepared_item(library, std::move(copy), asset);
}

std::vector<fs::path> original_files_of(const Library& library, const std::vector<Id>& ids) {
  std::vector<fs::path> files;
  for (const Id& id : ids) {
    const Item* item = library.item(id);
    if (!item) continue;
    auto path = store::asset_path(library, *item);
    struct stat st {};
    if (path && ::stat(path->c_str(), &st) == 0) files.push_back(std::move(*path));
  }
  return files;
}

}  // namespace tessarine::edits
