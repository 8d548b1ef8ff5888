#include "fuzz_targets.hpp"
#include "tessarine/metadata/head_parser.hpp"
#include "tessarine/metadata/html_text.hpp"
#include "tessarine/metadata/link_metadata.hpp"

namespace tessarine::fuzz {

// A fetched page: its head, its meta pairs and the texts taken from them.
int html_head(const uint8_t* data, size_t size) {
  const std::string page = metadata::to_valid_utf8(as_text(data, size));
  std::string_view head = metadata::cut_head(page);
  (void)metadata::collect_meta_pairs(head);
  (void)metadata::read_head_fields(head);
  (void)metadata::decode_html_entities(page);
  (void)metadata::collapse_whitespace(page);
  (void)metadata::read_link_metadata("https://example.com/a/b", as_text(data, size));
  return 0;
}

}  // namespace tessarine::fuzz
