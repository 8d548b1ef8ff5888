/*
 * Finds a title for an item from the first source that offers one: its own title, the first line
 * of its text that is not blank, the host of its URL, then the whole URL. display_title() falls
 * back to a fixed name for the kind when derived_title() finds none.
 */
#include "tessarine/library/model/titles.hpp"

#include "tessarine/net/url.hpp"

namespace tessarine {

namespace {

constexpr size_t kDerivedTitleChars = 80;

const char* kind_fallback(ItemKind kind) {
  switch (kind) {
    case ItemKind::Image:
      return "Image";
    case ItemKind::Note:
      return "Untitled note";
    case ItemKind::Bookmark:
      return "Bookmark";
    case ItemKind::Document:
      return "Document";
  }
  return "Untitled note";
}

// The first line that is not blank, trimmed; none when every line is blank.
std::optional<std::string_view> first_text_line(std::string_view text) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    // On the last line nl is npos, and substr then takes all that is left.
    std::string_view line = text.substr(0, nl);
    std::string_view trimmed = text::trim(line);
    if (!trimmed.empty()) return trimmed;
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> derived_title(const Item& item) {
  std::string_view title = text::trim(item.title);
  if (!title.empty()) return std::string(title);
  if (auto line = first_text_line(item.text)) {
    std::string_view rest = *line;
    // Leading heading, quote and list marks are dropped, so "## - Plan" becomes "Plan"; the same
    // marks later in the line stay.
    size_t lead = rest.find_first_not_of("#>-* ");
    rest = lead == std::string_view::npos ? std::string_view() : rest.substr(lead);
    return text::truncate_chars(rest, kDerivedTitleChars);
  }
  if (!item.url.empty()) {
    if (auto host = url_host(item.url)) return host;
    // A URL that does not parse or has no host is shown whole.
    return item.url;
  }
  return std::nullopt;
}

std::string display_title(const Item& item) {
  if (auto title = derived_title(item)) return std::move(*title);
  return kind_fallback(item.kind);
}

std::optional<std::string> url_host(std::string_view text) {
  auto url = net::Url::parse(text);
  if (!url || !url->host || url->host->empty()) return std::nullopt;
  std::string_view host = *url->host;
  if (host.substr(0, 4) == "www.") host.remove_prefix(4);
  return std::string(host);
}

// Gives nothing when the library lacks the board or the board lacks the tag.
std::optional<std::string> tag_title(const Library& lib, const Id& board, const Id& tag) {
  const Board* b = lib.board(board);
  if (!b) return std::nullopt;
  for (const Tag& t : b->tags)
    if (t.id == tag) return t.title;
  return std::nullopt;
}

}  // namespace tessarine
