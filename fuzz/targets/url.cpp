#include "tessarine/net/url.hpp"

#include "fuzz_targets.hpp"
#include "tessarine/library/edits/web_address.hpp"
#include "tessarine/library/model/titles.hpp"

namespace tessarine::fuzz {

// Addresses as typed, pasted or found in pages: the first line is the address, the rest a
// base to resolve it against.
int url(const uint8_t* data, size_t size) {
  std::string_view text = as_text(data, size);
  size_t nl = text.find('\n');
  std::string_view input = text.substr(0, nl);
  auto parsed = net::Url::parse(input);
  if (parsed) (void)parsed->href();
  if (nl != std::string_view::npos) {
    if (auto base = net::Url::parse(text.substr(nl + 1))) (void)net::Url::parse(input, &*base);
  }
  (void)url_host(input);
  (void)edits::normalize_url(input);
  (void)edits::looks_like_url(input);
  return 0;
}

}  // namespace tessarine::fuzz
