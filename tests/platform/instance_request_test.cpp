// What a second start sends the running instance (its command line as URLs and the request to
// bring the window forward with the launcher's token) and how it gets there.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <optional>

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
    // Encodes and decodes in one go, so the cases check what survives the trip and not the bytes
    // in between. In the line break case the token comes back empty while the URL and the
    // activation flag are kept.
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
  // 99999999999 is larger than 4294967295, the largest 32-bit value, so the answer is no time at
  // all and not a truncated number.
  EXPECT_EQ(platform::startup_id_time("x_TIME99999999999"), std::nullopt) << "beyond 32 bits";
}

namespace {

// The channels of one test meet in a runtime folder of their own.
class InstanceChannels : public ::testing::Test {
 protected:
  // Must run before a test asks for a socket path or makes a channel, because the path is derived
  // from XDG_RUNTIME_DIR. It points at a fresh temporary folder for each test, which keeps the
  // tests apart from each other and from a running instance.
  void SetUp() override {
    saved_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

  // Runs the event loop until `done` or five seconds passed.
  template <typename F>
  static bool wait_for(F done) {
    // Both ends of a channel live in this one thread, so a request is delivered while events are
    // processed here. A plain sleep would never let it arrive.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  QTemporaryDir runtime_;
  QByteArray saved_;
};

}  // namespace

TEST_F(InstanceChannels, ASecondStartHandsItsRequestToTheFirstOverAPrivateSocket) {
  const QString key = QStringLiteral("/data/one");
  platform::InstanceChannel first(key);
  std::vector<platform::InstanceRequest> got;
  // False means that nobody answered and this channel now listens itself; true means that the
  // request was handed over. The first start's own empty request therefore does not reach its
  // callback.
  ASSERT_FALSE(first.forward_or_listen({}, [&](platform::InstanceRequest r) { got.push_back(r); }));
  const QFileInfo socket(platform::InstanceChannel::socket_path(key));
  EXPECT_TRUE(socket.path() == runtime_.path());
  // Masks out the owner's bits and expects nothing to remain: neither group nor others may have
  // read, write or execute permission on the socket file.
  EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());

  // A start for other data is a first start of its own.
  platform::InstanceChannel other(QStringLiteral("/data/two"));
  EXPECT_FALSE(other.forward_or_listen({}, [](platform::InstanceRequest) {}));

  // Two later starts, each with a channel of its own that is gone at the end of its turn. The loop
  // index travels as the second URL, so the two otherwise equal requests can be told apart when
  // they arrive.
  for (int i = 0; i < 2; ++i) {
    platform::InstanceChannel second(key);
    platform::InstanceRequest request{{QStringLiteral("file:///a%20b.png"), QString::number(i)},
                                      true,
                                      QStringLiteral("token_TIME1")};
    EXPECT_TRUE(second.forward_or_listen(request, [](platform::InstanceRequest) {}));
  }
  // Nothing has been checked on the receiving side until here; the callback fills the list while
  // the event loop runs.
  ASSERT_TRUE(wait_for([&] { return got.size() == 2; }));
  // The two may be read in either order.
  QStringList last_urls;
  for (const platform::InstanceRequest& r : got) {
    EXPECT_TRUE(r.activate);
    EXPECT_EQ(r.token, QStringLiteral("token_TIME1"));
    ASSERT_EQ(r.urls.size(), 2);
    EXPECT_EQ(r.urls[0], QStringLiteral("file:///a%20b.png"));
    last_urls << r.urls[1];
  }
  last_urls.sort();
  EXPECT_EQ(last_urls, QStringList({QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(InstanceChannels, ASocketLeftByAnInstanceThatCrashedIsTakenOver) {
  const QString key = QStringLiteral("/data/crashed");
  const QByteArray path = QFile::encodeName(platform::InstanceChannel::socket_path(key));
  {
    // Bound and never listened on, as a crashed instance leaves it: nobody answers there.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed above, so the copied path stays terminated as long as it is shorter
    // than sun_path.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket file, and closing the descriptor does not remove it. A later
    // connect finds the file but is refused, which is the state the channel has to recognise and
    // replace.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  std::optional<platform::InstanceRequest> got;
  platform::InstanceChannel first(key);
  ASSERT_FALSE(first.forward_or_listen({}, [&](platform::InstanceRequest r) { got = r; }));
  platform::InstanceChannel second(key);
  // No callback is needed here, since this start is expected to hand its request over and not to
  // listen.
  EXPECT_TRUE(second.forward_or_listen({{QStringLiteral("file:///x")}, false, {}}, nullptr));
  ASSERT_TRUE(wait_for([&] { return got.has_value(); }));
  EXPECT_EQ(got->urls, QStringList({QStringLiteral("file:///x")}));
}

TEST_F(InstanceChannels, ASocketOfAnotherUserIsNotHandedTheRequest) {
  if (::getuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  const QString key = QStringLiteral("/data/shared-tmp");
  const QByteArray path = QFile::encodeName(platform::InstanceChannel::socket_path(key));
  // A shared temporary folder, as /tmp is where there is no runtime folder.
  ASSERT_EQ(::chmod(QFile::encodeName(runtime_.path()).constData(), 01777), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  // The child reports through this pipe that it is listening. Without it the parent could try the
  // path before the socket exists and the test would prove nothing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child makes system calls alone and leaves through _exit, so it never runs the test
  // framework's or the fixture's cleanup a second time.
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Another user listening at the program's path, accepting whoever comes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The user is changed before bind, so the socket file belongs to uid 65534. That user can
    // create it because the folder was opened to everyone above.
    if (::setuid(65534) != 0 || fd < 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0)
      ::_exit(1);
    const char one = 1;
    if (::write(ready[1], &one, 1) != 1) ::_exit(1);
    while (true) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child writes its byte or ends. As the parent has closed its own write end, a
  // child that failed gives end of file, read returns 0 and listening stays false.
  const bool listening = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);

  platform::InstanceChannel start(key);
  // The result is kept and checked after the child has been killed and reaped. A failing ASSERT
  // returns from the test at once and would otherwise leave the child behind, paused forever.
  const bool forwarded = start.forward_or_listen({{QStringLiteral("file:///private")}, true, {}},
                                                 [](platform::InstanceRequest) {});
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  ASSERT_TRUE(listening);
  EXPECT_FALSE(forwarded) << "the request went to another user's socket";
}
