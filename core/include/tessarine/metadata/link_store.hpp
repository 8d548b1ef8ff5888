#pragma once
// Storing what link fetches and page screenshots found on the library's items, and choosing
// the links that still wait for either. Main-thread work on the shown library; every write goes
// through the library's own edit functions.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/metadata/link_metadata.hpp"

namespace tessarine::metadata {

// Title and description only where the item's are empty (text the user typed is never
// overwritten), then the picture, when there is one, as the item's new asset. Nothing is
// reported: a missing item or a failed write leaves the library as it was.
void store_link_metadata(Library& library, const Id& item, const LinkMetadata& metadata);

// A screenshot of the item is to be taken (and, once taken, kept): the item exists, is a
// bookmark outside the trash, and either the user asked for it or it has no asset.
bool wants_page_snapshot(const Library& library, const Id& item, bool requested);

// The JPEG of a page screenshot as the item's asset, marked as a screenshot. The error is the
// asset store's; a failure to mark it afterwards is dropped.
Status store_page_snapshot(Library& library, const Id& item, std::vector<uint8_t> jpeg);

// Bookmarks outside the trash without an asset, in the library's own order, at most `limit`:
// those without a title wait for their metadata, those with one for a page screenshot.
std::vector<Id> links_waiting_for_metadata(const Library& library, size_t limit);
std::vector<Id> links_waiting_for_snapshot(const Library& library, size_t limit);

}  // namespace tessarine::metadata
