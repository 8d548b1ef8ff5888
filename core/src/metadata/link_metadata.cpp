/*
 * Turns a web address into a title, a description and a picture. fetch_metadata_task downloads the
 * page, read_link_metadata makes its text valid UTF-8 and reads the head, and a second request
 * fetches the picture. If the address is itself a picture, the first body is refused and the
 * second request downloads it under the picture limit. A failed page is an error; a failed picture
 * only leaves the image empty.
 */
#include "tessarine/metadata/link_metadata.hpp"

#include <cstdlib>

#include "tessarine/base/format.hpp"
#include "tessarine/library/store/sniff.hpp"
#include "tessarine/metadata/fetch_address.hpp"
#include "tessarine/metadata/head_parser.hpp"
#include "tessarine/metadata/html_text.hpp"

namespace tessarine::metadata {

namespace {

bool is_picture_type(const std::optional<std::string>& content_type) {
  // A response without a type is read as a page.
  if (!content_type) return false;
  std::string_view t = *content_type;
  static constexpr std::string_view kPrefix = "image/";
  if (t.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = t[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

// The picture's bytes when they download and look like a picture; any failure gives none.
std::optional<std::vector<uint8_t>> fetch_picture(const std::string& address,
                                                  const HttpSettings& settings) {
  HttpOutcome out = http_agent(settings).get(
      HttpRequest{address, std::string(kPictureAccept), kPictureBodyLimit, nullptr});
  if (!out.response.ok()) return std::nullopt;
  const std::string& body = out.response->body;
  std::vector<uint8_t> bytes(body.begin(), body.end());
  if (!store::sniff_image_type(bytes, "")) return std::nullopt;
  return bytes;
}

}  // namespace

// Being set is enough, even to an empty string.
bool offline_mode() { return std::getenv("TESSARINE_OFFLINE") != nullptr; }

LinkMetadata read_link_metadata(std::string_view final_url, std::string_view page_bytes) {
  // cut_head returns a view into this copy, so it must outlive the parsing.
  const std::string page = to_valid_utf8(page_bytes);
  HeadFields fields = read_head_fields(cut_head(page));
  LinkMetadata m;
  m.url = std::string(final_url);
  m.title = std::move(fields.title);
  m.description = std::move(fields.description);
  if (fields.picture) m.image_url = resolve_address(final_url, *fields.picture);
  return m;
}

Result<LinkMetadata> fetch_metadata_task(std::string_view address, const HttpSettings& settings) {
  HttpRequest page{std::string(address), std::string(kPageAccept), kPageBodyLimit,
                   [](const std::optional<std::string>& type) { return !is_picture_type(type); }};
  HttpOutcome out = http_agent(settings).get(page);
  if (!out.response.ok()) {
    // Errors from the body pass unchanged; earlier ones gain the address.
    if (out.failed_in_body) return std::move(out.response).error();
    return std::move(out.response).error().context(strfmt("fetching {}", address));
  }
  const HttpResponse& response = *out.response;

  LinkMetadata m;
  if (!response.body_read) {  // the address is a picture itself
    m.url = response.final_url;
    m.image_url = response.final_url;
  } else {
    m = read_link_metadata(response.final_url, response.body);
  }
  if (m.image_url) m.image = fetch_picture(*m.image_url, settings);
  return m;
}

}  // namespace tessarine::metadata
