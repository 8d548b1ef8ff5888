/*
 * Turns typed text into a full http or https address, or refuses it.
 */
#include "tessarine/library/edits/web_address.hpp"

#include "tessarine/net/url.hpp"
#include "tessarine/text/unicode.hpp"

namespace tessarine::edits {

std::optional<std::string> normalize_url(std::string_view text) {
  std::string_view trimmed = text::trim(text);
  if (trimmed.empty() || text::contains_white_space(trimmed)) return std::nullopt;
  std::string candidate(trimmed);
  if (candidate.find("://") == std::string::npos) candidate.insert(0, "https://");
  auto url = net::Url::parse(candidate);
  if (!url || (url->scheme != "http" && url->scheme != "https")) return std::nullopt;
  if (!url->host) return std::nullopt;
  const std::string& host = *url->host;
  // Refuses a single word such as "notes", which would otherwise pass as a host.
  if (host.find('.') == std::string::npos && host != "localhost") return std::nullopt;
  return url->href();
}

bool looks_like_url(std::string_view text) {
  // Stricter than normalize_url: the scheme must be written out in lower case, so "example.com"
  // gives false here.
  std::string_view trimmed = text::trim(text);
  bool web = trimmed.substr(0, 7) == "http://" || trimmed.substr(0, 8) == "https://";
  return web && normalize_url(text).has_value();
}

}  // namespace tessarine::edits
