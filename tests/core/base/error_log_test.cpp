/*
 * Checks the exact text that errors, the formatter and the logger produce. The logger test works
 * on process-wide state: the installed sink and the maximum level decide what `enabled` answers,
 * so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "tessarine/base/error.hpp"
#include "tessarine/base/log.hpp"

using namespace tessarine;

TEST(Error, ChainIsJoinedOutermostFirst) {
  Error e = Error::from_errno(ENOENT).context("reading x").context("opening library");
  // The last context added comes first and the system's text stays innermost, while the errno
  // value can still be read back unchanged.
  EXPECT_EQ(e.message(), "opening library: reading x: No such file or directory (os error 2)");
  EXPECT_EQ(e.sys_errno(), ENOENT);
}

TEST(Format, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(strfmt("{} of {}", 3, "x"), "3 of x");
  // Without an argument to fill it, a placeholder stays in the text.
  EXPECT_EQ(strfmt("no args {}"), "no args {}");
}

TEST(Logger, FiltersByTargetAndLevel) {
  log::Logger logger;
  log::install(&logger, log::Level::Info);
  struct Case {
    log::Level level;
    const char* target;
    bool written;
  } cases[] = {
      {log::Level::Info, "Tessarine::workspace", true},
      {log::Level::Warn, "tessarine_core::library", true},
      {log::Level::Debug, "Tessarine", false},
      {log::Level::Error, "mac_platform::window", false},
      {log::Level::Error, "qt.qpa", false},
      {log::Level::Error, "tessarin", false},
      {log::Level::Trace, "Tessarine", false},
      {log::Level::Error, "TESSARINE", true},
  };
  // The target is matched by its beginning, ignoring case: "tessarine_core::library" passes,
  // "tessarin" is one letter short, and a foreign target is refused even at Error.
  for (const auto& c : cases) EXPECT_EQ(logger.enabled(c.level, c.target), c.written) << c.target;
  log::set_max_level(log::Level::Debug);
  EXPECT_TRUE(logger.enabled(log::Level::Debug, "Tessarine"));
  EXPECT_FALSE(logger.enabled(log::Level::Trace, "Tessarine"));

  testing::internal::CaptureStderr();
  logger.log(log::Level::Info, "Tessarine::workspace", "abc");
  logger.log(log::Level::Info, "other", "dropped");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[INFO] abc\n");
  // `logger` is a local object, so it must be uninstalled before it goes out of scope.
  log::install(nullptr, log::Level::Off);
}
