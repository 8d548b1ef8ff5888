/*
 * Tests addresses for http or https with a non-empty host, and resolves references against a base.
 */
#include "tessarine/metadata/fetch_address.hpp"

#include "tessarine/net/url.hpp"

namespace tessarine::metadata {

bool is_web_address(std::string_view address) {
  auto url = net::Url::parse(address);
  return url && (url->scheme == "http" || url->scheme == "https") && url->host &&
         !url->host->empty();
}

std::optional<std::string> resolve_address(std::string_view base, std::string_view reference) {
  auto base_url = net::Url::parse(base);
  // A base that does not parse gives none, even when the reference is absolute.
  if (!base_url) return std::nullopt;
  auto joined = net::Url::parse(reference, &*base_url);
  if (!joined) return std::nullopt;
  return joined->href();
}

}  // namespace tessarine::metadata
