#pragma once
// What an import did: the boards and items it added and one message per entry it skipped or
// took only in part, in the order met.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/library/model/model.hpp"
#include "tessarine/library/store/asset_files.hpp"

namespace tessarine::import {

struct ImportReport {
  std::vector<std::string> messages;
  uint64_t boards = 0;
  uint64_t items = 0;
};

// Moves the texts of `source` to the end of `target`, in order.
void append_messages(std::vector<std::string>& target, std::vector<std::string>&& source);

// Adds a complete item with an optional picture through the library (which copies the picture
// into the board's assets folder) and counts it. A picture that did not become an asset adds
// "{label}: image could not be imported". The library's error is returned unchanged.
Status add_imported_item(Library& library, ImportReport& report, Item item,
                         std::optional<store::AssetSource> source, const std::string& label);

// "item \"{display title}\"": how messages name an item.
std::string item_label(const Item& item);

}  // namespace tessarine::import
