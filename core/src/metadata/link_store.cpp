/*
 * Fills in bookmarks from fetched page data: first title, brief and image, then a picture of the
 * page. The two queue functions split bookmarks that have no asset by title, so filling an empty
 * title moves one from the metadata queue to the snapshot queue, and gaining an asset takes it out
 * of both. Item edits are made on a copy and go through one save helper.
 */
#include "tessarine/metadata/link_store.hpp"

#include "tessarine/base/clock.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/store/asset_files.hpp"
#include "tessarine/library/store/files.hpp"

namespace tessarine::metadata {

namespace {

// Writes the changed copy and puts it in place; a failed write keeps the stored item.
void save_if_changed(Library& library, const Item& changed) {
  const Item* stored = library.item(changed.id);
  // An item that is gone is not brought back, and an equal copy costs no write.
  if (!stored || *stored == changed) return;
  if (store::save_item(library, changed).ok()) library.items[changed.id] = Cow<Item>(changed);
}

template <typename Pred>
std::vector<Id> waiting_links(const Library& library, size_t limit, Pred pred) {
  std::vector<Id> ids;
  for (const auto& [id, item] : library.items) {
    // Tested before the item is looked at, so a limit of 0 gives an empty list.
    if (ids.size() >= limit) break;
    if (item->kind == ItemKind::Bookmark && !item->in_trash() && !item->asset && pred(*item)) {
      ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace

void store_link_metadata(Library& library, const Id& id, const LinkMetadata& metadata) {
  if (const Item* stored = library.item(id)) {
    Item copy = *stored;
    // Text the item already has wins over the fetched text.
    if (copy.title.empty()) copy.title = metadata.title;
    if (copy.brief.empty()) copy.brief = metadata.description;
    copy.updatedAt = now_ms();
    save_if_changed(library, copy);
  }
  if (metadata.image) {
    (void)edits::set_item_asset_file(library, id, store::AssetBytes{*metadata.image, ""});
  }
}

// A request overrides an existing asset, but not the kind and trash checks.
bool wants_page_snapshot(const Library& library, const Id& id, bool requested) {
  const Item* item = library.item(id);
  return item && item->kind == ItemKind::Bookmark && !item->in_trash() &&
         (requested || !item->asset);
}

Status store_page_snapshot(Library& library, const Id& id, std::vector<uint8_t> jpeg) {
  Status stored =
      edits::set_item_asset_file(library, id, store::AssetBytes{std::move(jpeg), "jpg"});
  if (!stored.ok()) return stored;
  // Read after the asset is set, so the copy carries the new asset and only its flag changes.
  if (const Item* item = library.item(id); item && item->asset) {
    Item copy = *item;
    copy.asset->screenshot = true;
    save_if_changed(library, copy);
  }
  return {};
}

std::vector<Id> links_waiting_for_metadata(const Library& library, size_t limit) {
  return waiting_links(library, limit, [](const Item& item) { return item.title.empty(); });
}

std::vector<Id> links_waiting_for_snapshot(const Library& library, size_t limit) {
  return waiting_links(library, limit, [](const Item& item) { return !item.title.empty(); });
}

}  // namespace tessarine::metadata
