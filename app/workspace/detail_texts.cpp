/*
 * Brings typed detail texts into stored form and compares inputs with their item.
 */
#include "workspace/detail_texts.hpp"

#include "tessarine/library/web_address.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine {

std::string trimmed(std::string_view text) { return std::string(text::trim(text)); }

std::string stored_link(std::string_view typed) {
  std::string link = trimmed(typed);
  if (link.empty()) return link;
  // An address that normalize_url cannot read is kept, not dropped.
  if (auto normal = normalize_url(link)) return *normal;
  return link;
}

bool inputs_differ(const Item& item, const DetailEdits& edits) {
  // A blank added after the notes counts as an edit.
  return item.title != trimmed(edits.title) || item.url != edits.link ||
         item.brief != edits.description || item.text != edits.notes;
}

}  // namespace tessarine
