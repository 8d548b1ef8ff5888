// Qt's own messages reach the process logger, not standard error.

#include "main_window/qt_messages.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace tessarine;
using namespace tessarine::app;

namespace {

using Record = std::tuple<log::Level, std::string, std::string>;

// Accepts messages of any level and copies both string views, since their text need not live past
// the call.
class Recorder final : public log::Sink {
 public:
  bool enabled(log::Level, std::string_view) const override { return true; }
  void log(log::Level level, std::string_view target, std::string_view message) override {
    records.emplace_back(level, std::string(target), std::string(message));
  }
  void flush() override {}
  std::vector<Record> records;
};

// Standard error, written to a file for the lifetime of the guard.
class StderrCapture {
 public:
  // Text still buffered must go out before the descriptor is swapped, or it would land in the
  // capture. saved_ keeps the real standard error open for the way back.
  StderrCapture() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    file_ = std::tmpfile();
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  // Flushes into the file, puts the real descriptor back and only then reads. Call it once per
  // guard, as it closes both saved_ and file_.
  std::string take() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::rewind(file_);
    std::string text;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, file_)) text.append(buf, n);
    std::fclose(file_);
    return text;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

class QtMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { route_qt_messages(); }
  // A null handler gives Qt its default one back. The sink was a local of the test body and is
  // gone by now, so the logger must let go of it too.
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    log::install(nullptr, log::Level::Off);
  }
};

TEST_F(QtMessagesTest, AreRecordsOfTheirCategoryAtTheirLevel) {
  Recorder recorder;
  log::install(&recorder, log::Level::Debug);
  // The category name becomes the record's target, while messages without a category are filed
  // under "qt".
  const QLoggingCategory xcb("qt.qpa.xcb");
  qWarning("plain %d", 1);
  qCWarning(xcb, "from a plugin");
  qCritical("critical");
  qInfo("info");
  EXPECT_EQ(recorder.records, (std::vector<Record>{
                                  {log::Level::Warn, "qt", "plain 1"},
                                  {log::Level::Warn, "qt.qpa.xcb", "from a plugin"},
                                  {log::Level::Error, "qt", "critical"},
                                  {log::Level::Info, "qt", "info"},
                              }));
  // A real qFatal would end the process, so only its level mapping is checked.
  EXPECT_EQ(qt_message_level(QtFatalMsg), log::Level::Error);
}

TEST_F(QtMessagesTest, TheProcessLoggerKeepsThemOffStandardError) {
  log::Logger logger;
  log::install(&logger, log::Level::Debug);
  StderrCapture capture;
  qWarning("QXcbConnection: XCB error");
  qCritical("critical");
  log::warn("Tessarine", "own {}", 1);
  // Both Qt messages are at or above the installed level, yet only the program's own line comes
  // through.
  EXPECT_EQ(capture.take(), "[WARN] own 1\n");
}

}  // namespace
