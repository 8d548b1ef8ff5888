/*
 * Performs one HTTP GET per call through libcurl, using a proxy chosen from the environment, and
 * returns a response or an error that tells whether the body had begun. HttpAgent::get checks the
 * address, configures a new curl handle and runs it. Meanwhile curl calls back into a Transfer,
 * which follows the headers of each response, enforces the size limits and collects the body. A
 * header or body callback that refuses data first notes its reason in `stop`, and get looks there
 * before it looks at curl's result code.
 */
#include "tessarine/metadata/http_agent.hpp"

#include <array>
#include <cstdlib>
#include <memory>

#include "curl_library.hpp"
#include "tessarine/base/format.hpp"
#include "tessarine/net/url.hpp"

namespace tessarine::metadata {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `s` is lowered, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

std::string_view trim_http_white(std::string_view s) {
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  return s;
}

// Tab is accepted besides 0x20 to 0x7E, and an empty value passes.
bool is_visible_ascii(std::string_view s) {
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u != '\t' && (u < 0x20 || u > 0x7E)) return false;
  }
  return true;
}

// A proxy address curl can use: a host, and a scheme it speaks to proxies (http by default).
bool is_usable_proxy(const char* value) {
  if (!value || !*value) return false;
  const CurlLibrary* curl = curl_library();
  if (!curl) return false;
  CURLU* u = curl->url();
  if (!u) return false;
  bool ok = false;
  // The flags let "proxy.example:8080" parse without a scheme, and let schemes such as socks5,
  // which curl does not fetch from, reach the list below. The parsed form serves this test only;
  // proxy_from_environment keeps the text as it was given.
  if (curl->url_set(u, CURLUPART_URL, value, CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) ==
      CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl->url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl->url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
      static constexpr std::array<std::string_view, 6> kSchemes{"http",    "https",  "socks4",
                                                                "socks4a", "socks5", "socks5h"};
      for (auto s : kSchemes) ok = ok || s == scheme;
    }
    // curl allocated both strings. curl_free accepts null, so a lookup that failed needs no branch
    // of its own.
    curl->free(scheme);
    curl->free(host);
  }
  curl->url_cleanup(u);
  return ok;
}

// unique_ptr calls a deleter only for a non-null handle, and such a handle came from the loaded
// library, so curl_library() cannot be null here.
struct EasyDeleter {
  void operator()(CURL* c) const { curl_library()->easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_library()->slist_free_all(l); }
};

// The state of one transfer, shared with curl's callbacks.
struct Transfer {
  // Only references are kept: the request and the settings must outlive the transfer.
  Transfer(const HttpRequest& r, const HttpSettings& s) : request(r), settings(s) {}

  const HttpRequest& request;
  const HttpSettings& settings;

  // None also covers transfers that curl ended itself or that on_progress cancelled. BodyNotWanted
  // is a deliberate early end, which get reports as a response and not as a failure.
  enum class Stop { None, HeadersTooLarge, BodyTooLarge, BodyNotWanted };
  Stop stop = Stop::None;

  // Of the response whose headers are arriving now (each redirect starts a new one).
  long status = 0;
  size_t header_bytes = 0;
  bool has_location = false;
  std::optional<std::string> content_type;
  bool content_type_seen = false;
  std::optional<unsigned long long> content_length;

  bool in_body = false;  // the final response's headers were accepted
  std::string body;

  // Clears what the previous response left, so that a redirect's Location or Content-Type is not
  // taken for the final response's.
  void start_response(std::string_view status_line) {
    status = 0;
    header_bytes = 0;
    has_location = false;
    content_type.reset();
    content_type_seen = false;
    content_length.reset();
    size_t sp = status_line.find(' ');
    if (sp != std::string_view::npos) {
      // Takes the three characters after the first space: "HTTP/1.1 404 Not Found" gives 404. The
      // copy supplies the terminating null that strtol needs. Without a space the status stays 0,
      // which end_of_headers treats like an informational response.
      status = std::strtol(std::string(status_line.substr(sp + 1, 3)).c_str(), nullptr, 10);
    }
  }

  void header_field(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = line.substr(0, colon);
    std::string_view value = trim_http_white(line.substr(colon + 1));
    // With the length fixed at 12, the prefix test becomes a comparison of the whole name; the
    // other two fields work the same way.
    if (name.size() == 12 && starts_with_nocase(name, "content-type")) {
      if (!content_type_seen && is_visible_ascii(value)) content_type = std::string(value);
      // Set even when the value was unusable, so the first Content-Type decides and a later one is
      // ignored.
      content_type_seen = true;
    } else if (name.size() == 14 && starts_with_nocase(name, "content-length")) {
      char* end = nullptr;
      std::string v(value);
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      // The number must fill the whole value: "12, 12" stops at the comma and is ignored, leaving
      // the limit to on_body.
      if (!v.empty() && end && *end == '\0') content_length = n;
    } else if (name.size() == 8 && starts_with_nocase(name, "location")) {
      has_location = true;
    }
  }

  // The blank line that ends a header block. False stops the transfer.
  bool end_of_headers() {
    bool informational = status < 200;
    // A 302 with a Location is passed over, while a 304 without one counts as the final response.
    bool redirect = status >= 300 && status < 400 && has_location;
    if (informational || redirect || status >= 400) return true;  // curl follows or fails
    in_body = true;
    // Asked before the length is checked, so an unwanted body ends as BodyNotWanted however large
    // it claims to be.
    if (request.read_body && !request.read_body(content_type)) {
      stop = Stop::BodyNotWanted;
      return false;
    }
    // Spares the download of a body announced as too large. on_body still counts the bytes that
    // arrive, since the length can be absent.
    if (content_length && *content_length > request.body_limit) {
      stop = Stop::BodyTooLarge;
      return false;
    }
    return true;
  }

  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    std::string_view line(data, n);
    // The status line resets the count before its own bytes are added, so the header limit applies
    // to each response and not to a whole chain of redirects.
    if (starts_with_nocase(line, "http/")) t->start_response(trim_http_white(line));
    t->header_bytes += n;
    if (t->header_bytes > t->settings.max_header_bytes) {
      t->stop = Stop::HeadersTooLarge;
      // curl aborts the transfer when a callback returns anything but the number of bytes it was
      // given.
      return 0;
    }
    if (trim_http_white(line).empty()) return t->end_of_headers() ? n : 0;
    t->header_field(line);
    return n;
  }

  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // This is the caller's cancel flag, not Transfer::stop. A non-zero result makes curl abort,
    // and get then reports curl's own error text.
    const auto* stop = static_cast<Transfer*>(self)->settings.stop;
    return stop && stop->load() ? 1 : 0;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit; exactly body_limit bytes are
    // still accepted.
    if (t->body.size() + n > t->request.body_limit) {
      t->stop = Stop::BodyTooLarge;
      return 0;
    }
    t->body.append(data, n);
    return n;
  }
};

HttpOutcome failure(Error e, bool in_body) { return HttpOutcome{std::move(e), in_body}; }

}  // namespace

ProxySettings proxy_from_environment(const EnvLookup& getenv) {
  ProxySettings p;
  // The first usable value wins. One that is set but unusable is skipped and the search goes on,
  // so a bad ALL_PROXY does not hide a good HTTPS_PROXY.
  for (const char* name :
       {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    const char* value = getenv(name);
    if (is_usable_proxy(value)) {
      p.proxy = value;
      break;
    }
  }
  const char* no_proxy = getenv("NO_PROXY");
  // Only an unset NO_PROXY leads to the lower-case name; one set to an empty string is kept.
  if (!no_proxy) no_proxy = getenv("no_proxy");
  if (no_proxy) p.no_proxy = no_proxy;
  return p;
}

ProxySettings proxy_from_environment() {
  return proxy_from_environment([](const char* name) { return std::getenv(name); });
}

HttpAgent http_agent(const HttpSettings& settings) {
  // The environment is read anew for each agent.
  return HttpAgent(settings, proxy_from_environment());
}

HttpOutcome HttpAgent::get(const HttpRequest& request) const {
  // Checked here, before curl sees it: curl would guess a scheme for "example.com".
  auto url = net::Url::parse(request.url);
  if (!url || (url->scheme != "http" && url->scheme != "https") || !url->host ||
      url->host->empty()) {
    return failure(Error("not an http or https address"), false);
  }
  // curl gets the parsed and rewritten address, the same one the check above accepted.
  const std::string address = url->href();
  const CurlLibrary* curl = curl_library();
  if (!curl) return failure(Error("cannot load libcurl"), false);
  // Everything curl points at is declared before the handle, so it outlives the handle.
  std::string accept = "Accept: " + request.accept;
  std::unique_ptr<curl_slist, SlistDeleter> headers(curl->slist_append(nullptr, accept.c_str()));
  std::string user_agent(kUserAgent);
  char error_text[CURL_ERROR_SIZE] = {0};
  Transfer t(request, settings_);
  std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init());
  if (!easy || !headers) return failure(Error("cannot create an HTTP request"), false);
  CURL* c = easy.get();

  curl->easy_setopt(c, CURLOPT_URL, address.c_str());
  curl->easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect target does not pass through the check above, so curl itself has to refuse other
  // schemes.
  curl->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easy_setopt(c, CURLOPT_MAXREDIRS, settings_.max_redirects);
  curl->easy_setopt(c, CURLOPT_TIMEOUT_MS, settings_.timeout_ms);
  // Turns a status of 400 or more into CURLE_HTTP_RETURNED_ERROR, which the end_of_headers branch
  // for such statuses relies on.
  curl->easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl->easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
  curl->easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl->easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl->easy_setopt(c, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  // Set explicitly, also when empty, so that curl's own reading of the environment (in
  // another order) never applies.
  curl->easy_setopt(c, CURLOPT_PROXY, proxy_.proxy.c_str());
  curl->easy_setopt(c, CURLOPT_NOPROXY, proxy_.no_proxy.c_str());
  curl->easy_setopt(c, CURLOPT_BUFFERSIZE, settings_.buffer_bytes);
  curl->easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, settings_.buffer_bytes);
  curl->easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
  curl->easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  // Keeps curl from using signals for timeouts, which would disturb other threads.
  curl->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl->easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl->easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl->easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
  curl->easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (settings_.stop) {
    // curl calls the progress function only while NOPROGRESS is 0, so without it the stop flag
    // would go unread.
    curl->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    curl->easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  }

  CURLcode code = curl->easy_perform(c);

  // Size limits come first because curl describes a refused callback only as a general write
  // error.
  switch (t.stop) {
    case Transfer::Stop::HeadersTooLarge:
      return failure(
          Error(strfmt("response headers are larger than {} bytes", settings_.max_header_bytes)),
          false);
    case Transfer::Stop::BodyTooLarge:
      return failure(Error(strfmt("response body is larger than {} bytes", request.body_limit)),
                     true);
    case Transfer::Stop::BodyNotWanted:
    case Transfer::Stop::None:
      break;
  }
  if (code != CURLE_OK && t.stop != Transfer::Stop::BodyNotWanted) {
    // curl does not fill the buffer for every error; the general text for the code stands in when
    // it is empty.
    std::string text = error_text[0] ? error_text : curl->easy_strerror(code);
    // An error status is a matter of the headers, so it does not count as a failure in the body.
    bool in_body = t.in_body && code != CURLE_HTTP_RETURNED_ERROR;
    return failure(Error(std::move(text)), in_body);
  }

  HttpResponse r;
  char* effective = nullptr;
  curl->easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
  // `effective` belongs to the curl handle, which is freed on return, so the text is copied.
  r.final_url = effective ? effective : address;
  r.status = t.status;
  r.content_type = std::move(t.content_type);
  r.body_read = t.stop != Transfer::Stop::BodyNotWanted;
  r.body = std::move(t.body);
  return HttpOutcome{std::move(r), false};
}

}  // namespace tessarine::metadata
