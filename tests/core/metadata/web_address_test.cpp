#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tessarine/metadata/fetch_address.hpp"

using namespace tessarine;

TEST(WebAddress, OnlyHttpAndHttpsWithHost) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {
      {"http://example.com/", true},
      {"HTTPS://Example.com/a?b#c", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"data:text/html,hi", false},
      {"example.com", false},
      {"", false},
      {"http://", false},
      {"mailto:a@example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(metadata::is_web_address(c.address), c.web) << c.address;
}

TEST(WebAddress, ResolvesAgainstBase) {
  const std::string base = "https://Example.com/a/b/page.html?x=1#top";
  struct Case {
    const char* reference;
    std::optional<std::string> resolved;
  } cases[] = {
      {"//cdn.example.com/i.png", "https://cdn.example.com/i.png"},
      {"/root.png", "https://example.com/root.png"},
      {"../up.png", "https://example.com/a/up.png"},
      {"../../../../x.png", "https://example.com/x.png"},
      {"./c/./d/../e.png", "https://example.com/a/b/c/e.png"},
      {"img.png", "https://example.com/a/b/img.png"},
      {"?v=2", "https://example.com/a/b/page.html?v=2"},
      {"#frag", "https://example.com/a/b/page.html?x=1#frag"},
      {"", "https://example.com/a/b/page.html?x=1"},
      {"  /trim.png \n", "https://example.com/trim.png"},
      {"/sp ace.png", "https://example.com/sp%20ace.png"},
      {"/\u00E9.png", "https://example.com/%C3%A9.png"},
      {"/li\tne\nbreak.png", "https://example.com/linebreak.png"},
      {"\\\\other.com\\p.png", "https://other.com/p.png"},
      {"HTTP://Other.COM:80/x.png", "http://other.com/x.png"},
      {"https://other.com:8443/x", "https://other.com:8443/x"},
      {"file:///etc/passwd", "file:///etc/passwd"},  // resolves; fetching refuses it later
  };
  for (const auto& c : cases) {
    EXPECT_EQ(metadata::resolve_address(base, c.reference), c.resolved) << c.reference;
  }
  EXPECT_EQ(metadata::resolve_address("not an address", "/x.png"), std::nullopt);
  EXPECT_EQ(metadata::resolve_address(base, "http://exa mple.com/"), std::nullopt);
}
