// What a second start sends the running instance: its command line as URLs and the request to
// bring the window forward with the launcher's token.

#include <gtest/gtest.h>

#include "platform/activation_token.hpp"
#include "platform/instance_channel.hpp"

using namespace tessarine;

TEST(InstanceRequest, RoundTripsUrlsTokenAndActivation) {
  struct Case {
    const char* what;
    platform::InstanceRequest request;
    platform::InstanceRequest expected;
  } cases[] = {
      {"files and a token",
       {{"file:///a%20b.png", "tessarine://open"}, true, "launcher_TIME42"},
       {{"file:///a%20b.png", "tessarine://open"}, true, "launcher_TIME42"}},
      {"a start without files still asks for the window", {{}, true, ""}, {{}, true, ""}},
      {"a token with a line break is not passed on",
       {{"file:///x"}, true, "bad\nfile:///injected"},
       {{"file:///x"}, true, ""}},
      {"files alone, as an earlier version sends them",
       {{"file:///x"}, false, ""},
       {{"file:///x"}, false, ""}},
  };
  for (const auto& c : cases) {
    platform::InstanceRequest back =
        platform::InstanceChannel::decode(platform::InstanceChannel::encode(c.request));
    EXPECT_EQ(back.urls, c.expected.urls) << c.what;
    EXPECT_EQ(back.activate, c.expected.activate) << c.what;
    EXPECT_EQ(back.token, c.expected.token) << c.what;
  }
}

TEST(InstanceRequest, CommandLineKeepsUrlsAndTurnsPathsIntoFileUrls) {
  QStringList urls = platform::command_line_urls(
      {"tessarine", "tessarine://board/1", "file:///tmp/a.png", "rel/b c.png", "/abs/d.png"},
      "/home/u");
  EXPECT_EQ(urls, (QStringList{"tessarine://board/1", "file:///tmp/a.png",
                               "file:///home/u/rel/b%20c.png", "file:///abs/d.png"}));
}

TEST(InstanceRequest, StartupIdTime) {
  EXPECT_EQ(platform::startup_id_time("xfce4-panel-123-host_TIME98765"), 98765u);
  EXPECT_EQ(platform::startup_id_time("no-time-here"), std::nullopt);
  EXPECT_EQ(platform::startup_id_time("x_TIME99999999999"), std::nullopt) << "beyond 32 bits";
}
