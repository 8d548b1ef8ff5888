/*
 * Runs fetch_metadata_task against a local HTTP server whose handler picks its answer by the
 * request's target, so redirects, pictures, the size limit and the time limit are met over real
 * connections. A test starts its server, fetches an address made with server.url and checks the
 * result; some then read the recorded requests to see how many were made and with which headers.
 * The fixture clears the proxy variables first, or requests could go elsewhere. The last test
 * needs no server and only changes the environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/local_http_server.hpp"
#include "tessarine/metadata/link_metadata.hpp"

using namespace tessarine;
using tessarine::testing::Connection;
using tessarine::testing::http_response;
using tessarine::testing::LocalHttpServer;
using tessarine::testing::SeenRequest;

namespace {

// The PNG signature and zero bytes, not a picture that could be decoded; tests that get it back
// show that a fetched picture is not decoded in full. The length 8 is given so that the string
// does not depend on a terminator.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');

// Keeps the proxies of the test run's environment away from the local server.
class FetchTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture. The variables are removed for the whole process and not
  // put back afterwards.
  void SetUp() override {
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                             "http_proxy", "NO_PROXY", "no_proxy"}) {
      ::unsetenv(name);
    }
  }
};

// The type can be set apart from the body, which lets a test send HTML under a picture's type.
void serve_html(Connection& c, const std::string& html, const std::string& type = "text/html") {
  c.send(http_response(200, "Content-Type: " + type + "\r\n", html));
}

// The result points into seen, so callers keep the vector in a local variable while they use it.
// It is null if the target was not requested.
const SeenRequest* find_request(const std::vector<SeenRequest>& seen, const std::string& target) {
  for (const auto& r : seen) {
    if (r.target == target) return &r;
  }
  return nullptr;
}

}  // namespace

// The picture's address is relative and must be resolved against the page reached, not the one
// asked for: "../img/p.png" from /final/dir/page.html is /final/img/p.png, while from /start it
// would lead to a 404. The page also holds two titles that must lose, the title element and the
// og:title in the body.
TEST_F(FetchTest, ReadsThePageAfterRedirectsAndItsPicture) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/start") {
      c.send(http_response(301, "Location: /final/dir/page.html\r\n", ""));
    } else if (r.target == "/final/dir/page.html") {
      serve_html(c,
                 "<html><head><title>Fallback</title>"
                 "<meta property=\"og:title\" content=\"Tom &amp; Jerry\">"
                 "<meta name=\"description\" content=\"  A\n   show \">"
                 "<meta property=\"og:image\" content=\"../img/p.png\">"
                 "</head><body><meta property=\"og:title\" content=\"body\"></body>");
    } else if (r.target == "/final/img/p.png") {
      c.send(http_response(200, "Content-Type: image/png\r\n", kPng));
    } else {
      c.send(http_response(404, "", ""));
    }
  });
  auto result = metadata::fetch_metadata_task(server.url("/start"));
  ASSERT_TRUE(result.ok()) << result.error().message();
  EXPECT_EQ(result->url, server.url("/final/dir/page.html"));
  EXPECT_EQ(result->title, "Tom & Jerry");
  EXPECT_EQ(result->description, "A show");
  EXPECT_EQ(result->image_url, server.url("/final/img/p.png"));
  ASSERT_TRUE(result->image.has_value());
  EXPECT_EQ(std::string(result->image->begin(), result->image->end()), kPng);

  auto seen = server.requests();
  ASSERT_NE(find_request(seen, "/final/dir/page.html"), nullptr);
  EXPECT_EQ(find_request(seen, "/final/dir/page.html")->header("Accept"),
            "text/html,application/xhtml+xml;q=0.9,*/*;q=0.5");
  ASSERT_NE(find_request(seen, "/final/img/p.png"), nullptr);
  EXPECT_EQ(find_request(seen, "/final/img/p.png")->header("Accept"), "image/*");
}

// The page itself is read in every row; a picture that cannot be had leaves image empty but does
// not fail the fetch.
TEST_F(FetchTest, PictureOutcomes) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    auto page_with = [&](const std::string& picture) {
      serve_html(c, "<head><link rel=\"Apple-Touch-Icon-Precomposed\" href=\"" + picture + "\">");
    };
    if (r.target == "/touch") return page_with("/icons/t.png");
    if (r.target == "/html-picture") return page_with("/not-a-picture");
    if (r.target == "/missing-picture") return page_with("/gone.png");
    if (r.target == "/file-picture") return page_with("file:///etc/passwd");
    if (r.target == "/no-picture") return serve_html(c, "<title>t</title>");
    // send returns a value while the other branches return void, and a lambda needs one return
    // type, so the comma turns this into void. No Content-Type is passed here and the picture is
    // still accepted; the next line labels HTML as image/png and it is refused.
    if (r.target == "/icons/t.png") return c.send(http_response(200, "", kPng)), void();
    if (r.target == "/not-a-picture") return serve_html(c, "<html>nope</html>", "image/png");
    c.send(http_response(404, "", ""));
  });
  struct Case {
    const char* path;
    // The address the page names, made absolute, even if nothing usable is there; nullopt only for
    // the page that names none.
    std::optional<std::string> image_url;
    bool image;
  } cases[] = {
      {"/touch", server.url("/icons/t.png"), true},
      {"/html-picture", server.url("/not-a-picture"), false},
      {"/missing-picture", server.url("/gone.png"), false},
      {"/file-picture", "file:///etc/passwd", false},
      {"/no-picture", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto result = metadata::fetch_metadata_task(server.url(c.path));
    ASSERT_TRUE(result.ok()) << c.path << ": " << result.error().message();
    EXPECT_EQ(result->image_url, c.image_url) << c.path;
    EXPECT_EQ(result->image.has_value(), c.image) << c.path;
  }
}

TEST_F(FetchTest, AnAddressThatIsAPictureIsFetchedAsOne) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    // The mixed case shows that the type is compared without regard to case.
    c.send(http_response(200, "Content-Type: Image/PNG\r\n", kPng));
  });
  auto result = metadata::fetch_metadata_task(server.url("/p"));
  ASSERT_TRUE(result.ok()) << result.error().message();
  EXPECT_EQ(result->url, server.url("/p"));
  EXPECT_EQ(result->image_url, server.url("/p"));
  EXPECT_TRUE(result->title.empty());
  EXPECT_TRUE(result->description.empty());
  ASSERT_TRUE(result->image.has_value());
  auto seen = server.requests();
  // Has to be an assertion, since seen[1] is read next.
  ASSERT_EQ(seen.size(), 2u);  // once as a page (body left unread), once as the picture
  EXPECT_EQ(seen[1].header("Accept"), "image/*");
}

TEST_F(FetchTest, FailuresAndTheirContext) {
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/to-file")
      return c.send(http_response(302, "Location: file:///etc/passwd\r\n", "")), void();
    if (r.target == "/missing") return c.send(http_response(404, "", "")), void();
    // The limit is 2 * 1024 * 1024 = 2097152 bytes and is itself allowed: /exact meets it and
    // /over is one byte longer.
    size_t size = r.target == "/exact" ? 2'097'152 : 2'097'153;
    std::string body = "<title>big</title>";
    // Pads with blanks behind the title, so the title can still be read from the largest page.
    body.resize(size, ' ');
    serve_html(c, body);
  });
  auto exact = metadata::fetch_metadata_task(server.url("/exact"));
  ASSERT_TRUE(exact.ok()) << exact.error().message();
  EXPECT_EQ(exact->title, "big");

  auto over = metadata::fetch_metadata_task(server.url("/over"));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "response body is larger than 2097152 bytes");

  for (const std::string path : {"/missing", "/to-file"}) {
    auto r = metadata::fetch_metadata_task(server.url(path));
    ASSERT_FALSE(r.ok()) << path;
    // The front of the chain names the address that was asked for, so /to-file reports the
    // server's address and not the file it redirects to.
    EXPECT_EQ(r.error().chain().front(), "fetching " + server.url(path)) << path;
  }
  for (const std::string address :
       {"file:///etc/passwd", "javascript:alert(1)", "not an address"}) {
    auto r = metadata::fetch_metadata_task(address);
    ASSERT_FALSE(r.ok()) << address;
    EXPECT_EQ(r.error().chain().front(), "fetching " + address);
  }
  // One request each for /exact, /over, /missing and /to-file. The redirect's target and the three
  // addresses above must not reach the server.
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(FetchTest, ThePageThatNeverEndsIsCutAfterTwelveSeconds) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    // No Content-Length is sent, so the body lasts as long as the connection. A blank every 100 ms
    // keeps it from going idle, which leaves a limit on the total time to end it. The loop stops
    // when send fails.
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<head><title>x")) return;
    while (c.send(" ")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  auto start = std::chrono::steady_clock::now();
  auto result = metadata::fetch_metadata_task(server.url("/endless"));
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message().find("timed out"), std::string::npos);
  // The lower bound shows that the fetch was not given up early; the upper one is wide to allow
  // for a slow machine.
  EXPECT_GE(elapsed, std::chrono::milliseconds(11'500));
  EXPECT_LT(elapsed, std::chrono::seconds(30));
}

// Being set is what counts, so an empty value and "0" both turn the mode on. The answers change
// within one process, so the variable is read afresh on each call. The final unset keeps later
// tests from running offline.
TEST(OfflineMode, AnyValueCounts) {
  ::unsetenv("TESSARINE_OFFLINE");
  EXPECT_FALSE(metadata::offline_mode());
  ::setenv("TESSARINE_OFFLINE", "", 1);
  EXPECT_TRUE(metadata::offline_mode());
  ::setenv("TESSARINE_OFFLINE", "0", 1);
  EXPECT_TRUE(metadata::offline_mode());
  ::unsetenv("TESSARINE_OFFLINE");
  EXPECT_FALSE(metadata::offline_mode());
}
