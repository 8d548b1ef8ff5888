#pragma once
// What a link's page says about itself: fetched over HTTP, read out of the page's head, with the
// preview picture downloaded. Runs on a background thread and touches no shared state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessarine/base/error.hpp"
#include "tessarine/metadata/http_agent.hpp"

namespace tessarine::metadata {

inline constexpr size_t kPageBodyLimit = 2'097'152;
inline constexpr size_t kPictureBodyLimit = 20'971'520;
inline constexpr std::string_view kPageAccept = "text/html,application/xhtml+xml;q=0.9,*/*;q=0.5";
inline constexpr std::string_view kPictureAccept = "image/*";

struct LinkMetadata {
  std::string url;  // the final address, after redirects
  std::string title;
  std::string description;
  std::optional<std::string> image_url;       // absolute
  std::optional<std::vector<uint8_t>> image;  // only bytes recognised as a picture
};

// True while the environment variable TESSARINE_OFFLINE is present, whatever its value (the
// empty one included): then no page is fetched or photographed. Read at every call.
bool offline_mode();

// Title, description and picture address of a page's text as it arrived from `final_url`.
LinkMetadata read_link_metadata(std::string_view final_url, std::string_view page_bytes);

// Fetches the page at `address` and its preview picture. A failed page request has the context
// "fetching {address}"; a failure while reading the page's body (one longer than
// kPageBodyLimit included) has none. A failed picture download only leaves `image` out.
Result<LinkMetadata> fetch_metadata_task(std::string_view address,
                                         const HttpSettings& settings = {});

}  // namespace tessarine::metadata
