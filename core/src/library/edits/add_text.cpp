/*
 * Turns entered text into a new library item: a bookmark when it looks like a web address,
 * otherwise a note. Both paths store the item through add_item and report its id in an AddResult.
 */
#include "tessarine/library/edits/add_text.hpp"

#include "tessarine/base/format.hpp"
#include "tessarine/library/edits/edits.hpp"
#include "tessarine/library/edits/web_address.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::edits {

AddResult add_bookmark(Library& library, const Id& board, std::string_view text,
                       const std::optional<std::string>& title) {
  AddResult result;
  auto address = normalize_url(text);
  if (!address) {
    result.messages.push_back(strfmt("{}: not a web address", text));
    return result;
  }
  Item item = Item::create(board, ItemKind::Bookmark);
  item.url = *address;
  // A title that only repeats the normalized address is not stored.
  if (title && !title->empty() && *title != *address) item.title = *title;
  auto added = add_item(library, std::move(item), std::nullopt);
  // A failed save becomes a message in the result here, whereas add_text returns an error when a
  // note cannot be saved.
  if (!added) {
    result.messages.push_back(strfmt("{}: {}", *address, added.error().message()));
    return result;
  }
  result.added.push_back(*added);
  result.bookmarks.push_back(*added);
  return result;
}

Result<AddResult> add_text(Library& library, const Id& board, std::string_view text) {
  std::string_view trimmed = text::trim(text);
  // Blank input succeeds with an empty result and creates nothing.
  if (trimmed.empty()) return AddResult{};
  if (looks_like_url(trimmed)) return add_bookmark(library, board, trimmed, std::nullopt);
  Item note = Item::create(board, ItemKind::Note);
  note.text = std::string(trimmed);
  auto added = add_item(library, std::move(note), std::nullopt);
  if (!added) return std::move(added).error();
  AddResult result;
  result.added.push_back(*added);
  return result;
}

}  // namespace tessarine::edits
