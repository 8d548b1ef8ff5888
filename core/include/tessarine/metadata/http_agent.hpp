#pragma once
// One HTTP GET at a time with fixed limits: a fresh connection per request, certificates
// always verified, http and https only (redirects included), proxies from the environment.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tessarine/base/error.hpp"

namespace tessarine::metadata {

inline constexpr std::string_view kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.0 Safari/605.1.15 Tessarine/3";

struct HttpSettings {
  long timeout_ms = 12'000;  // the whole call: connecting, redirects and the body
  long max_redirects = 6;
  size_t max_header_bytes = 65'536;  // the header block of one response
  long buffer_bytes = 131'072;
  // When set and true, a transfer ends at once: nobody waits for its result any more.
  const std::atomic<bool>* stop = nullptr;
};

// The proxy every request goes through ("" = none) and the hosts that bypass it.
struct ProxySettings {
  std::string proxy;
  std::string no_proxy;
  friend bool operator==(const ProxySettings&, const ProxySettings&) = default;
};

using EnvLookup = std::function<const char*(const char*)>;

// The first of ALL_PROXY, all_proxy, HTTPS_PROXY, https_proxy, HTTP_PROXY, http_proxy that holds
// a usable proxy address, with NO_PROXY (or else no_proxy) as the bypass list.
ProxySettings proxy_from_environment(const EnvLookup& getenv);
ProxySettings proxy_from_environment();

struct HttpResponse {
  std::string final_url;  // after redirects
  long status = 0;
  // The first content-type of the final response; none when absent or not visible ASCII.
  std::optional<std::string> content_type;
  std::string body;
  bool body_read = false;
};

struct HttpRequest {
  std::string url;
  std::string accept;
  size_t body_limit = 0;  // a body of exactly this size is accepted, a longer one is an error
  // Asked once the final response's headers are in: false leaves the body unread.
  std::function<bool(const std::optional<std::string>& content_type)> read_body;
};

struct HttpOutcome {
  Result<HttpResponse> response;
  // The error came while reading the body, after the final response's headers were accepted.
  bool failed_in_body = false;
};

class HttpAgent {
 public:
  HttpAgent(HttpSettings settings, ProxySettings proxy)
      : settings_(settings), proxy_(std::move(proxy)) {}

  HttpOutcome get(const HttpRequest& request) const;

  const HttpSettings& settings() const { return settings_; }
  const ProxySettings& proxy() const { return proxy_; }

 private:
  HttpSettings settings_;
  ProxySettings proxy_;
};

// An agent with the standard settings and the proxies the environment names right now.
HttpAgent http_agent(const HttpSettings& settings = {});

}  // namespace tessarine::metadata
