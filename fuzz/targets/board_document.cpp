#include "fuzz_targets.hpp"
#include "tessarine/import/doc_record.hpp"

namespace tessarine::fuzz {

// A board document ("moodboard.json") and each of its tag and item entries.
int board_document(const uint8_t* data, size_t size) {
  auto doc = import::read_doc(as_text(data, size));
  if (!doc) return 0;
  for (const auto& tag : doc->tags) (void)import::read_doc_tag(tag);
  for (const auto& item : doc->items) (void)import::read_doc_item(item);
  return 0;
}

}  // namespace tessarine::fuzz
