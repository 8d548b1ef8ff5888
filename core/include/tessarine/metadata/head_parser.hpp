#pragma once
// Reading a page's title, description and preview picture address out of its head. The
// text is untrusted: every pattern is matched in linear time (RE2).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::metadata {

// Without a "</head>" only this much of a page is searched.
inline constexpr size_t kHeadLimitBytes = 524'288;

// The text before the first "</head>" (any letter case), else the first kHeadLimitBytes of
// `page`, moved back to the start of a character that the cut would split. `page` must be
// valid UTF-8.
std::string_view cut_head(std::string_view page);

// One meta element that has both a key ("name", "property" or "itemprop", lower-cased) and a
// non-empty content (entity-decoded and trimmed).
struct MetaPair {
  std::string key;
  std::string content;
  friend bool operator==(const MetaPair&, const MetaPair&) = default;
};

// The meta pairs of `head` in document order.
std::vector<MetaPair> collect_meta_pairs(std::string_view head);

struct HeadFields {
  std::string title;                   // white space collapsed
  std::string description;             // white space collapsed
  std::optional<std::string> picture;  // as written in the page, not yet resolved
};

// The fields a link preview shows, chosen from the meta pairs, the title element and the
// touch-icon link of `head`.
HeadFields read_head_fields(std::string_view head);

}  // namespace tessarine::metadata
