/*
 * Checks and resolves web addresses through libcurl's URL parser. Resolution parses the base into
 * a handle, cleans and escapes the reference, then sets it on the same handle so that libcurl
 * merges the two. The result is written with a lower-case host and no default port. A reference
 * that is empty or only a fragment is answered from the base text without that merge.
 */
#include "tessarine/metadata/web_address.hpp"

#include <curl/curl.h>

#include <memory>

namespace tessarine {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Holds a string that libcurl allocated. curl_url_get fills p, and curl_free accepts the null that
// is left when the call fails.
struct CurlString {
  char* p = nullptr;
  ~CurlString() { curl_free(p); }
};

std::optional<std::string> get_part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  CurlString s;
  if (curl_url_get(u, part, &s.p, flags) != CURLUE_OK || !s.p) return std::nullopt;
  return std::string(s.p);
}

UrlHandle parse_absolute(std::string_view address) {
  UrlHandle u(curl_url());
  if (!u) return nullptr;
  std::string text(address);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return nullptr;
  }
  return u;
}

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Leading and trailing controls and spaces go; tabs and line breaks go everywhere.
std::string strip_stray_white(std::string_view s) {
  while (!s.empty() && is_c0_or_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_c0_or_space(s.back())) s.remove_suffix(1);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

// Where the host part of a reference ends, or 0 when it has none ("//host/…", "scheme://host/…").
size_t authority_end(const std::string& ref) {
  // For "//Host/a b" the result is 6, so the host is copied as it stands and escaping starts at
  // the slash.
  size_t start;
  size_t colon = ref.find("://");
  if (ref.rfind("//", 0) == 0) {
    start = 2;
  } else if (colon != std::string::npos && colon > 0 && ref.find_first_of("/?#") > colon) {
    start = colon + 3;
  } else {
    return 0;
  }
  size_t end = ref.find_first_of("/?#", start);
  return end == std::string::npos ? ref.size() : end;
}

// Spaces, controls, non-ASCII bytes and the characters browsers escape, outside the host.
std::string percent_encode(const std::string& ref) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t keep = authority_end(ref);
  std::string out = ref.substr(0, keep);
  for (size_t i = keep; i < ref.size(); ++i) {
    auto c = static_cast<unsigned char>(ref[i]);
    // "%" is left alone, so escapes already in the reference are not escaped twice.
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string without_fragment(std::string_view address) {
  return std::string(address.substr(0, address.find('#')));
}

bool is_special(CURLU* u) {
  auto scheme = get_part(u, CURLUPART_SCHEME);
  return scheme && (*scheme == "http" || *scheme == "https");
}

// The address as text with its host in lower case and without a default port.
std::optional<std::string> normalized(CURLU* u) {
  // Only ASCII letters change. The new host is set on the caller's handle, which stays altered.
  if (auto host = get_part(u, CURLUPART_HOST)) {
    for (char& c : *host) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    curl_url_set(u, CURLUPART_HOST, host->c_str(), 0);
  }
  return get_part(u, CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
}

}  // namespace

bool is_web_address(std::string_view address) {
  UrlHandle u = parse_absolute(address);
  return u && is_special(u.get()) && get_part(u.get(), CURLUPART_HOST).has_value();
}

std::optional<std::string> resolve_address(std::string_view base, std::string_view reference) {
  UrlHandle u = parse_absolute(base);
  if (!u) return std::nullopt;
  auto base_text = normalized(u.get());
  if (!base_text) return std::nullopt;

  std::string ref = strip_stray_white(reference);
  if (is_special(u.get())) {
    // Web addresses treat "\" as "/" before their query and fragment.
    size_t stop = ref.find_first_of("?#");
    for (size_t i = 0; i < ref.size() && i < stop; ++i) {
      if (ref[i] == '\\') ref[i] = '/';
    }
  }
  // Escaping comes after the backslash step because the host is found by its slashes: "\\h\a" must
  // already read "//h/a" here.
  ref = percent_encode(ref);
  if (ref.empty()) return without_fragment(*base_text);
  if (ref.front() == '#') return without_fragment(*base_text) + ref;

  // The handle still holds the base, so a relative reference is resolved against it and an
  // absolute one replaces it.
  if (curl_url_set(u.get(), CURLUPART_URL, ref.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  return normalized(u.get());
}

}  // namespace tessarine
