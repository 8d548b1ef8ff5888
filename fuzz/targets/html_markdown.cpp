#include "tessarine/import/html_markdown.hpp"

#include "fuzz_targets.hpp"

namespace tessarine::fuzz {

// Notes of the earlier version, written as HTML.
int html_markdown(const uint8_t* data, size_t size) {
  std::string_view text = as_text(data, size);
  (void)import::looks_like_html(text);
  (void)import::html_to_markdown(text);
  (void)import::decode_note_entities(text);
  return 0;
}

}  // namespace tessarine::fuzz
