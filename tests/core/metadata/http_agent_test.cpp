#include "tessarine/metadata/http_agent.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "support/local_http_server.hpp"

using namespace tessarine;
using tessarine::testing::Connection;
using tessarine::testing::http_response;
using tessarine::testing::LocalHttpServer;
using tessarine::testing::SeenRequest;

namespace {

constexpr size_t kLimit = 2'097'152;

// Direct connections only, whatever the environment of the test run says.
metadata::HttpAgent direct_agent(metadata::HttpSettings settings = {}) {
  return metadata::HttpAgent(settings, metadata::ProxySettings{});
}

metadata::HttpRequest page_request(std::string url, size_t limit = kLimit) {
  return metadata::HttpRequest{std::move(url), "text/html", limit, nullptr};
}

// Serves "/r/N" as a redirect to "/r/N-1" and "/r/0" as a small page.
void redirect_chain(const SeenRequest& r, Connection& c) {
  if (r.target.rfind("/r/", 0) == 0 && r.target != "/r/0") {
    int n = std::stoi(r.target.substr(3));
    c.send(http_response(302, "Location: /r/" + std::to_string(n - 1) + "\r\n", ""));
  } else {
    c.send(http_response(200, "Content-Type: text/html\r\n", "done"));
  }
}

}  // namespace

TEST(HttpAgent, SendsFixedHeaders) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    c.send(http_response(200, "Content-Type: text/html; charset=utf-8\r\n", "<p>hi</p>"));
  });
  metadata::HttpOutcome out = direct_agent().get(page_request(server.url("/p")));
  ASSERT_TRUE(out.response.ok()) << out.response.error().message();
  EXPECT_EQ(out.response->body, "<p>hi</p>");
  EXPECT_EQ(out.response->content_type, "text/html; charset=utf-8");
  EXPECT_EQ(out.response->final_url, server.url("/p"));

  ASSERT_EQ(server.requests().size(), 1u);
  SeenRequest seen = server.requests()[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.header("User-Agent"),
            "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
            "Gecko) Version/18.0 Safari/605.1.15 Tessarine/3");
  EXPECT_EQ(seen.header("User-Agent").size(), 129u);
  EXPECT_EQ(seen.header("Accept"), "text/html");
  EXPECT_EQ(seen.count("Accept"), 1u);
}

TEST(HttpAgent, RedirectsAndStatus) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target.rfind("/status/", 0) == 0) {
      c.send(http_response(std::stoi(r.target.substr(8)), "", "body"));
    } else {
      redirect_chain(r, c);
    }
  });
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"/r/6", true},         {"/r/7", false},  // at most six redirects
      {"/status/200", true},  {"/status/204", true},  {"/status/399", true},
      {"/status/400", false}, {"/status/404", false}, {"/status/500", false},
  };
  for (const auto& c : cases) {
    metadata::HttpOutcome out = direct_agent().get(page_request(server.url(c.path)));
    EXPECT_EQ(out.response.ok(), c.ok) << c.path;
    if (!out.response.ok()) {
      EXPECT_FALSE(out.failed_in_body) << c.path;
    }
  }
  metadata::HttpOutcome out = direct_agent().get(page_request(server.url("/r/3")));
  ASSERT_TRUE(out.response.ok());
  EXPECT_EQ(out.response->final_url, server.url("/r/0"));
}

TEST(HttpAgent, BodyCapIsEnforcedWhileReading) {
  // Sizes are announced by Content-Length, or not at all (the body ends when the socket does).
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    size_t size = std::stoull(r.target.substr(r.target.rfind('/') + 1));
    bool announced = r.target.rfind("/len/", 0) == 0;
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
    if (announced) head += "Content-Length: " + std::to_string(size) + "\r\n";
    if (!c.send(head + "Connection: close\r\n\r\n")) return;
    std::string chunk(65'536, 'x');
    for (size_t sent = 0; sent < size;) {
      size_t n = std::min(chunk.size(), size - sent);
      if (!c.send(std::string_view(chunk).substr(0, n))) return;
      sent += n;
    }
  });
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {"/len/2097152", true},  {"/len/2097153", false},  {"/len/104857600", false},
      {"/open/2097152", true}, {"/open/2097153", false}, {"/open/104857600", false},
  };
  for (const auto& c : cases) {
    metadata::HttpOutcome out = direct_agent().get(page_request(server.url(c.path)));
    EXPECT_EQ(out.response.ok(), c.ok) << c.path;
    if (out.response.ok()) {
      EXPECT_EQ(out.response->body.size(), kLimit) << c.path;
    } else {
      EXPECT_TRUE(out.failed_in_body) << c.path;
      EXPECT_EQ(out.response.error().message(), "response body is larger than 2097152 bytes");
    }
  }
}

TEST(HttpAgent, HeaderCap) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    size_t total = std::stoull(r.target.substr(1));
    std::string headers;
    for (int i = 0; headers.size() + 120 < total; ++i) {
      headers += "X-Filler-" + std::to_string(i) + ": " + std::string(80, 'h') + "\r\n";
    }
    c.send(http_response(200, headers, "ok"));
  });
  metadata::HttpOutcome small = direct_agent().get(page_request(server.url("/60000")));
  EXPECT_TRUE(small.response.ok());
  metadata::HttpOutcome big = direct_agent().get(page_request(server.url("/70000")));
  ASSERT_FALSE(big.response.ok());
  EXPECT_FALSE(big.failed_in_body);
  EXPECT_EQ(big.response.error().message(), "response headers are larger than 65536 bytes");
}

TEST(HttpAgent, TimeLimitCoversTheWholeCall) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/silent") {  // never answers
      while (c.send("")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return;
    }
    // A page that never ends: a byte now and then, for ever.
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n")) return;
    while (c.send("<")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  metadata::HttpSettings quick;
  quick.timeout_ms = 800;
  for (const char* path : {"/silent", "/endless"}) {
    auto start = std::chrono::steady_clock::now();
    metadata::HttpOutcome out = direct_agent(quick).get(page_request(server.url(path)));
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(out.response.ok()) << path;
    EXPECT_NE(out.response.error().message().find("timed out"), std::string::npos)
        << out.response.error().message();
    EXPECT_EQ(out.failed_in_body, std::string(path) == "/endless");
    EXPECT_LT(elapsed, std::chrono::seconds(10)) << path;
  }
}

TEST(HttpAgent, OnlyHttpAndHttps) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    std::map<std::string, std::string> to = {{"/to-file", "file:///etc/passwd"},
                                             {"/to-js", "javascript:alert(1)"},
                                             {"/to-ftp", "ftp://127.0.0.1/x"}};
    c.send(http_response(302, "Location: " + to[r.target] + "\r\n", ""));
  });
  for (std::string url : {std::string("file:///etc/passwd"), std::string("javascript:alert(1)"),
                          "127.0.0.1:" + std::to_string(server.port()) + "/x",
                          "localhost:" + std::to_string(server.port()) + "/x",
                          "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
                          server.url("/to-file"), server.url("/to-js"), server.url("/to-ftp")}) {
    metadata::HttpOutcome out = direct_agent().get(page_request(url));
    EXPECT_FALSE(out.response.ok()) << url;
  }
  // Only the three redirecting pages were asked for; nothing else was read or fetched.
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST(HttpAgent, BodyCanBeLeftUnread) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    c.send(http_response(200, "Content-Type: IMAGE/PNG\r\n", std::string(10'000'000, 'p')));
  });
  std::optional<std::string> seen_type;
  metadata::HttpRequest req = page_request(server.url("/pic"));
  req.read_body = [&](const std::optional<std::string>& type) {
    seen_type = type;
    return false;
  };
  metadata::HttpOutcome out = direct_agent().get(req);
  ASSERT_TRUE(out.response.ok()) << out.response.error().message();
  EXPECT_FALSE(out.response->body_read);
  EXPECT_TRUE(out.response->body.empty());
  EXPECT_EQ(seen_type, "IMAGE/PNG");
}

TEST(HttpAgent, ContentTypeMustBeVisibleAscii) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    std::string type = r.target == "/bad" ? "text/h\xC3\xA9ml" : "text/html;\tq=1";
    c.send(http_response(200, "Content-Type: " + type + "\r\nContent-Type: image/png\r\n", "x"));
  });
  metadata::HttpOutcome bad = direct_agent().get(page_request(server.url("/bad")));
  ASSERT_TRUE(bad.response.ok());
  EXPECT_EQ(bad.response->content_type, std::nullopt);
  metadata::HttpOutcome tab = direct_agent().get(page_request(server.url("/tab")));
  ASSERT_TRUE(tab.response.ok());
  EXPECT_EQ(tab.response->content_type, "text/html;\tq=1");
}

TEST(Proxy, ChosenFromEnvironmentInOrder) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    metadata::ProxySettings expected;
  } cases[] = {
      {{}, {"", ""}},
      {{{"http_proxy", "http://h:1"}, {"HTTPS_PROXY", "http://s:2"}}, {"http://s:2", ""}},
      {{{"all_proxy", "socks5://a:3"}, {"HTTPS_PROXY", "http://s:2"}}, {"socks5://a:3", ""}},
      {{{"ALL_PROXY", "http://A:4"}, {"all_proxy", "http://a:3"}}, {"http://A:4", ""}},
      {{{"https_proxy", "http://s:5"}, {"HTTP_PROXY", "http://H:6"}}, {"http://s:5", ""}},
      // Unusable values are passed over.
      {{{"ALL_PROXY", ""}, {"HTTPS_PROXY", "gopher://g:1"}, {"HTTP_PROXY", "proxy.local:8080"}},
       {"proxy.local:8080", ""}},
      {{{"HTTP_PROXY", "http://h:1"}, {"NO_PROXY", "localhost,.corp"}, {"no_proxy", "x"}},
       {"http://h:1", "localhost,.corp"}},
      {{{"no_proxy", "127.0.0.1"}}, {"", "127.0.0.1"}},
  };
  for (const auto& c : cases) {
    metadata::ProxySettings p =
        metadata::proxy_from_environment([&](const char* name) -> const char* {
          auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        });
    EXPECT_EQ(p, c.expected) << (c.env.empty() ? "" : c.env.begin()->first);
  }
}

TEST(Proxy, RequestsGoThroughTheProxyUnlessBypassed) {
  LocalHttpServer proxy([](const SeenRequest&, Connection& c) {
    c.send(http_response(200, "Content-Type: text/html\r\n", "via proxy"));
  });
  LocalHttpServer direct([](const SeenRequest&, Connection& c) {
    c.send(http_response(200, "Content-Type: text/html\r\n", "direct"));
  });
  metadata::HttpAgent proxied(metadata::HttpSettings{}, metadata::ProxySettings{proxy.url(""), ""});
  metadata::HttpOutcome out = proxied.get(page_request("http://page.invalid/x"));
  ASSERT_TRUE(out.response.ok()) << out.response.error().message();
  EXPECT_EQ(out.response->body, "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0].target, "http://page.invalid/x");

  metadata::HttpAgent bypassing(metadata::HttpSettings{},
                                metadata::ProxySettings{proxy.url(""), "localhost,127.0.0.1"});
  out = bypassing.get(page_request(direct.url("/y")));
  ASSERT_TRUE(out.response.ok()) << out.response.error().message();
  EXPECT_EQ(out.response->body, "direct");
  EXPECT_EQ(proxy.requests().size(), 1u);
}
