/*
 * Checks how typed text becomes a full web address, and which text counts as a link as it stands.
 * The second test is stricter: "example.com" can be normalized but does not look like a URL.
 */
#include "tessarine/library/edits/web_address.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

// A missing scheme becomes https, the host is lower-cased while path and query keep their case,
// and port 443 is dropped from https but 3000 stays. A host without a dot is refused unless it is
// localhost. Non-ASCII hosts turn into their xn-- form, and such characters in a path are
// percent-encoded.
TEST(WebAddress, NormalForm) {
  struct Case {
    const char* in;
    const char* want;  // nullptr: not a web address
  } cases[] = {
      {"example.com", "https://example.com/"},
      {"HTTPS://EXAMPLE.COM/Path?Q", "https://example.com/Path?Q"},
      {"  http://example.com/a b  ", nullptr},
      {" \u00A0https://example.com/x\n", "https://example.com/x"},
      {"m\xc3\xbcnchen.de/stra\xc3\x9f"
       "e",
       "https://xn--mnchen-3ya.de/stra%C3%9Fe"},
      {"https://\xe4\xbe\x8b\xe3\x81\x88.jp", "https://xn--r8jz45g.jp/"},
      {"localhost", "https://localhost/"},
      {"http://localhost:3000/app", "http://localhost:3000/app"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
      {"https://example.com:443/", "https://example.com/"},
      {"exa mple.com", nullptr},
      {"https://exa\u2003mple.com", nullptr},
      {"ftp://example.com/", nullptr},
      {"javascript://example.com/%0aalert(1)", nullptr},
      {"https://intranet/", nullptr},
      {"https://[::1]/", nullptr},
      {"example.com/?next=http://other.com", nullptr},
      {"https://", nullptr},
      {"", nullptr},
      {" \t ", nullptr},
  };
  for (const auto& c : cases) {
    auto got = edits::normalize_url(c.in);
    if (c.want) {
      EXPECT_EQ(got, std::optional<std::string>(c.want)) << c.in;
    } else {
      EXPECT_EQ(got, std::nullopt) << c.in;
    }
  }
}

TEST(WebAddress, LooksLikeUrlNeedsAnExplicitLowerCaseScheme) {
  struct Case {
    const char* in;
    bool want;
  } cases[] = {
      {"https://example.com", true},   {"  http://example.com/a  ", true},
      {"example.com", false},          {"HTTPS://example.com", false},
      {"https://intranet", false},     {"https://a b.com", false},
      {"http://localhost:8000", true}, {"see https://example.com", false},
  };
  // Spaces around the link are ignored, but a space inside it or words before it give false.
  for (const auto& c : cases) EXPECT_EQ(edits::looks_like_url(c.in), c.want) << c.in;
}
