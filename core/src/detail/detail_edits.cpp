/*
 * Converts between an item's texts and the detail view's inputs: typed titles and links are
 * cleaned for storing, and edits are compared or merged with what the item holds now.
 */
#include "tessarine/detail/detail_edits.hpp"

#include "tessarine/library/edits/web_address.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::detail {

std::string stored_title(std::string_view typed) { return std::string(text::trim(typed)); }

std::string stored_link(std::string_view typed) {
  std::string link(text::trim(typed));
  if (link.empty()) return link;
  // A link that cannot be normalized is kept as trimmed text rather than lost.
  if (auto normal = edits::normalize_url(link)) return *normal;
  return link;
}

bool inputs_differ(const Item& item, const DetailEdits& edits) {
  return item.title != stored_title(edits.title) || item.url != edits.link ||
         item.brief != edits.description || item.text != edits.notes;
}

DetailEdits item_texts(const Item& item) {
  return {item.id, item.title, item.url, item.brief, item.text};
}

DetailEdits changed_texts(const DetailEdits& item_now, const DetailEdits& loaded,
                          const DetailEdits& typed) {
  auto pick = [](const std::string& now, const std::string& was, const std::string& is) {
    // An untouched field takes the item's current text. Loaded "a", now "b", typed "a" gives "b";
    // typed "c" gives "c".
    return is != was ? is : now;
  };
  return {typed.item_id, pick(item_now.title, loaded.title, typed.title),
          pick(item_now.link, loaded.link, typed.link),
          pick(item_now.description, loaded.description, typed.description),
          pick(item_now.notes, loaded.notes, typed.notes)};
}

}  // namespace tessarine::detail
