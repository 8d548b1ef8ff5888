#pragma once
// Web addresses as the WHATWG URL Standard parses and writes them out: special schemes,
// IDNA hosts (UTS #46 through ICU), IPv4 and IPv6 hosts, percent-encoding and dot segments.
// Parsing against a base address resolves relative references.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::net {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised: domain, dotted IPv4, "[v6]", opaque or empty
  std::optional<uint16_t> port;     // absent for the scheme's default port
  bool opaque_path = false;
  std::string opaque;             // the path when it is opaque ("mailto:x")
  std::vector<std::string> path;  // the path segments otherwise
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool special() const;
  // The standard serialisation.
  std::string href() const;
  std::string path_text() const;

  // Parses `input` as an absolute address, or as a reference relative to `base`.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
};

// Host parsing on its own: the serialised host, or none for an invalid host.
std::optional<std::string> parse_url_host(std::string_view input, bool special);

}  // namespace tessarine::net
