#include "tessarine/net/url.hpp"

#include <gtest/gtest.h>

using namespace tessarine;

namespace {

struct Case {
  const char* input;
  const char* href;  // nullptr: not an address
};

void check(const Case& c, const net::Url* base = nullptr) {
  auto url = net::Url::parse(c.input, base);
  if (!c.href) {
    EXPECT_FALSE(url.has_value()) << c.input << " gave " << url->href();
  } else {
    ASSERT_TRUE(url.has_value()) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

}  // namespace

TEST(Url, SpecialSchemesAreNormalised) {
  const Case cases[] = {
      {"HTTP://EXAMPLE.com", "http://example.com/"},
      {"  https://example.com/\t ", "https://example.com/"},
      {"https://exa\nmple.com/a\tb", "https://example.com/ab"},
      {"http://example.com:80/a/../b/./c", "http://example.com/b/c"},
      {"https://example.com:443", "https://example.com/"},
      {"https://example.com:0443/x", "https://example.com/x"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"http://example.com:/", "http://example.com/"},
      {"https://example.com:65536", nullptr},
      {"https://example.com:8a", nullptr},
      {"http:\\\\example.com\\a\\b", "http://example.com/a/b"},
      {"http:example.com/x", "http://example.com/x"},
      {"http://example.com/%2e%2E/x/%2e/", "http://example.com/x/"},
      {"http://x/a b?c d#e f", "http://x/a%20b?c%20d#e%20f"},
      {"https://x/\xc3\xa4?q=\xc3\xa4#\xc3\xa4", "https://x/%C3%A4?q=%C3%A4#%C3%A4"},
      {"http://x/?'", "http://x/?%27"},
      {"http://x/{a}^`", "http://x/%7Ba%7D%5E%60"},
      {"http://user:p@ss@host/", "http://user:p%40ss@host/"},
      {"http://:@host/", "http://host/"},
      {"http://user@", nullptr},
      {"https://", nullptr},
      {"http:///x", "http://x/"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Url, Hosts) {
  const Case cases[] = {
      {"https://m\xc3\xbcnchen.de/", "https://xn--mnchen-3ya.de/"},
      {"https://M\xc3\x9cNCHEN.DE/", "https://xn--mnchen-3ya.de/"},
      {"https://xn--mnchen-3ya.de/", "https://xn--mnchen-3ya.de/"},
      {"https://ex%41mple.com/", "https://example.com/"},
      {"https://example.com./", "https://example.com./"},
      {"http://ex_ample.com/", "http://ex_ample.com/"},
      {"http://a--b.com/", "http://a--b.com/"},
      {"http://-lead.com/", "http://-lead.com/"},
      {"http://exa%20mple.com/", nullptr},
      {"http://a b/", nullptr},
      {"http://exa<mple.com/", nullptr},
      {"http://xn--/", nullptr},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://1.2.3/", "http://1.2.0.3/"},
      {"http://4294967295/", "http://255.255.255.255/"},
      {"http://4294967296/", nullptr},
      {"http://192.168.0.257/", nullptr},
      {"http://1.2.3.4.5/", nullptr},
      {"http://1..2/", nullptr},
      {"http://09.1/", nullptr},
      {"http://[::1]:8080/", "http://[::1]:8080/"},
      {"http://[0:0:0:0:0:ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
      {"http://[1:0:0:2:3:0:0:4]/", "http://[1::2:3:0:0:4]/"},
      {"http://[1:2:3:4:5:6:7:8:9]/", nullptr},
      {"http://[1::2::3]/", nullptr},
      {"http://[::1.2.3]/", nullptr},
      {"http://[::1/", nullptr},
      {"foo://Host.Example/x", "foo://Host.Example/x"},
      {"foo://ho^st/", nullptr},
      {"file://localhost/etc", "file:///etc"},
      {"file:///C|/x", "file:///C:/x"},
  };
  for (const auto& c : cases) check(c);
}

TEST(Url, OtherSchemes) {
  auto mail = net::Url::parse("mailto:Someone@Example.com");
  ASSERT_TRUE(mail);
  EXPECT_FALSE(mail->host.has_value());
  EXPECT_EQ(mail->href(), "mailto:Someone@Example.com");
  const Case cases[] = {
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"ftp://FTP.example.com:21/a", "ftp://ftp.example.com/a"},
      {"web+x:/a/../b", "web+x:/b"},
      {"example.com", nullptr},
      {"1http://x", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) check(c);
}

TEST(Url, ReferencesResolveAgainstABase) {
  auto base = net::Url::parse("https://a.example/b/c?d#e");
  ASSERT_TRUE(base);
  const Case cases[] = {
      {"../x", "https://a.example/x"},
      {"x/y", "https://a.example/b/x/y"},
      {"//cdn.example/i.png", "https://cdn.example/i.png"},
      {"/abs", "https://a.example/abs"},
      {"?q", "https://a.example/b/c?q"},
      {"#f", "https://a.example/b/c?d#f"},
      {"", "https://a.example/b/c?d"},
      {"http://other/", "http://other/"},
      {"https:rel", "https://a.example/b/rel"},
  };
  for (const auto& c : cases) check(c, &*base);
  auto opaque = net::Url::parse("mailto:x");
  EXPECT_FALSE(net::Url::parse("y", &*opaque).has_value());
}

TEST(Url, HostsLongerThanDnsAllowsAreNotConverted) {
  // 4 MB of punycode labels once took ICU most of a minute; no such name can be looked up.
  std::string labels;
  while (labels.size() < 4'000'000) labels += "xn--mnchen-3ya.";
  EXPECT_FALSE(net::Url::parse("https://" + labels + "de/").has_value());
  std::string unicode;
  while (unicode.size() < 300) unicode += "m\xc3\xbcnchen.";
  EXPECT_FALSE(net::Url::parse("https://" + unicode + "de/").has_value());
  // Up to 253 bytes (and a final dot) a name is converted as before; plain ASCII names of any
  // length are taken as they are, as the URL Standard asks.
  std::string at_limit = "m\xc3\xbcnchen.";
  while (at_limit.size() < 253 - 3) at_limit += "a";
  at_limit += ".de";
  ASSERT_EQ(at_limit.size(), 253u);
  EXPECT_TRUE(net::Url::parse("https://" + at_limit + "/").has_value());
  EXPECT_TRUE(net::Url::parse("https://" + at_limit + "./").has_value());
  std::string plain(5000, 'a');
  EXPECT_TRUE(net::Url::parse("https://" + plain + ".com/").has_value());
}
