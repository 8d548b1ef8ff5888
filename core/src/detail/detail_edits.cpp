#include "tessarine/detail/detail_edits.hpp"

#include "tessarine/library/web_address.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine {

std::string stored_title(std::string_view typed) { return std::string(text::trim(typed)); }

std::string stored_link(std::string_view typed) {
  std::string link(text::trim(typed));
  if (link.empty()) return link;
  if (auto normal = normalize_url(link)) return *normal;
  return link;
}

bool inputs_differ(const Item& item, const DetailEdits& edits) {
  return item.title != stored_title(edits.title) || item.url != edits.link ||
         item.brief != edits.description || item.text != edits.notes;
}

}  // namespace tessarine
