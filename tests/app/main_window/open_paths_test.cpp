#include "workspace/open_paths.hpp"

#include <gtest/gtest.h>

#include "main_window/window_bounds.hpp"

using namespace tessarine;
using namespace tessarine::app;

// A % not followed by two hex digits stays as text, so %4 and %+1x come back unchanged. Decoded
// bytes that are not valid UTF-8 are replaced, not rejected.
TEST(OpenPaths, FileUrlsArePercentDecodedOnBytes) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string url;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///Users/a/My%20Photo.png", "/Users/a/My Photo.png"},
      {"file:///tmp/%E2%82%AC.txt", "/tmp/\xE2\x82\xAC.txt"},
      {"file:///tmp/%FF.txt", "/tmp/" + fffd + ".txt"},
      {"file:///tmp/100%.txt", "/tmp/100%.txt"},
      {"file:///tmp/%zz", "/tmp/%zz"},
      {"file:///tmp/%4", "/tmp/%4"},
      {"file:///tmp/%+1x", "/tmp/%+1x"},
      {"file:///tmp/%4\xE2\x82\xAC", "/tmp/%4\xE2\x82\xAC"},
      {"file:///a%2fb%2Fc", "/a/b/c"},
      {"file://host/x?y#z", "host/x?y#z"},
      {"file://", ""},
      {"FILE:///x", std::nullopt},
      {"https://example.com/a.png", std::nullopt},
      {"file:/x", std::nullopt},
      // Truncated and overlong sequences each become one replacement character per bad part.
      {"file:///%E2%82", "/" + fffd},
      {"file:///%C0%AFx", "/" + fffd + fffd + "x"},
      {"file:///%ED%A0%80", "/" + fffd + fffd + fffd},
  };
  for (const auto& c : cases) {
    auto path = decode_file_url(c.url);
    ASSERT_EQ(path.has_value(), c.path.has_value()) << c.url;
    if (path) {
      EXPECT_EQ(path->string(), *c.path) << c.url;
    }
  }
}

TEST(OpenPaths, EventsAppendInOrderAndTakeEmptiesTheList) {
  // The list outlives a single test, so leftovers are cleared first.
  pending_open_paths().take_all();
  handle_open_urls({"file:///b", "mailto:x@y", "file:///a", "file:///b"});
  handle_open_urls({"file:///c"});
  auto taken = pending_open_paths().take_all();
  std::vector<std::filesystem::path> expected = {"/b", "/a", "/b", "/c"};
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(pending_open_paths().take_all().empty());
}

// On 1440 x 900 the x is (1440 - 1280) / 2 = 80 and the y is (900 - 840) / 2 = 30. The display's
// origin is added, hence 1920 + 640.
TEST(WindowBounds, CentredAndCutToTheDisplay) {
  struct Case {
    std::optional<Bounds> display;
    Bounds expected;
  } cases[] = {
      {Bounds{0, 0, 1440, 900}, {80, 30, 1280, 840}},
      {Bounds{0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {Bounds{0, 0, 1280, 800}, {0, 0, 1280, 800}},
      {Bounds{1920, 0, 2560, 1440}, {1920 + 640, 300, 1280, 840}},
      {Bounds{0, 0, 1281, 841}, {0.5f, 0.5f, 1280, 840}},
      {std::nullopt, {0, 0, 1280, 840}},
  };
  for (const auto& c : cases) EXPECT_EQ(main_window_bounds(c.display), c.expected);
}
