/*
 * Puts prepared items into the library while keeping the count and messages of the import report.
 * An image source that fails its check is dropped but its item still goes in, so a bad picture
 * costs a message and not the item; only a failed add is returned as an error.
 */
#include "tessarine/import/report.hpp"

#include "tessarine/base/format.hpp"
#include "tessarine/base/log.hpp"
#include "tessarine/import/source_files.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/model/titles.hpp"

namespace tessarine::import {

void append_messages(std::vector<std::string>& target, std::vector<std::string>&& source) {
  target.insert(target.end(), std::make_move_iterator(source.begin()),
                std::make_move_iterator(source.end()));
  // The strings were moved from and hold unspecified text, so they are removed.
  source.clear();
}

Status add_imported_item(Library& library, ImportReport& report, Item item,
                         std::optional<store::AssetSource> source, const std::string& label) {
  // Remembered now, because source may be reset and is moved away below.
  const bool had_source = source.has_value();
  if (const auto* path = source ? std::get_if<std::filesystem::path>(&*source) : nullptr) {
    if (Status checked = check_imported_asset(*path); !checked) {
      log::warn("tessarine_core::import", "{}: {} not imported: {}", label, *path,
                checked.error().message());
      source.reset();
    }
  }
  auto added = edits::add_prepared_item(library, std::move(item), std::move(source));
  if (!added) return std::move(added).error();
  if (had_source) {
    // The stored item shows whether the image arrived, which covers a refused source and one that
    // failed while being stored.
    const Item* stored = library.item(*added);
    if (!stored || !stored->asset)
      report.messages.push_back(strfmt("{}: image could not be imported", label));
  }
  report.items += 1;
  return {};
}

std::string item_label(const Item& item) { return strfmt("item \"{}\"", display_title(item)); }

}  // namespace tessarine::import
