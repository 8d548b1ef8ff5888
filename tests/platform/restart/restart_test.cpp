// Restarting: the program quits and is started again, with its arguments, once it has ended.
// The test program plays the application itself: started with --restart-child it records its
// start in a file and restarts once.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/platform.hpp"
#include "support/log_capture.hpp"

using namespace tessarine;

namespace {

char** g_argv = nullptr;

// Whether `pid` is a live process (an ended one not yet reaped counts as gone).
bool alive(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(") ");
  return close >= 0 && line.at(close + 2) != 'Z';
}

// The application side: one line "pid|previous pid alive|arguments" per start.
int run_child(int argc, char** argv, const QString& record) {
  platform::Platform platform(argc, argv);
  return platform.run([&] {
    QFile file(record);
    const bool first = !file.exists();
    QString previous;
    if (!first && file.open(QIODevice::ReadOnly)) {
      previous = QString::fromUtf8(file.readAll()).split('\n').first().section('|', 0, 0);
      file.close();
    }
    const bool previous_alive = !first && alive(previous.toLongLong());
    file.open(QIODevice::Append);
    file.write(QString("%1|%2|%3\n")
                   .arg(getpid())
                   .arg(previous_alive ? "alive" : "gone")
                   .arg(QCoreApplication::arguments().mid(1).join(' '))
                   .toUtf8());
    file.close();
    if (first) {
      // Lingers a little after quitting, as a real application does while it saves.
      QObject::connect(&platform.app(), &QCoreApplication::aboutToQuit, [] { usleep(300'000); });
      platform.restart(std::nullopt, {"--again"});
    } else {
      platform.quit();
    }
  });
}

}  // namespace

TEST(Restart, TheProgramStartsAgainWithItsArgumentsAfterItHasEnded) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString record = dir.filePath("starts.txt");
  QProcess first;
  // The new start keeps the old one's output streams: they must outlive the old process.
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start(QString::fromLocal8Bit(g_argv[0]), {"--restart-child", record, "a file.png"});
  ASSERT_TRUE(first.waitForFinished(10'000));
  EXPECT_EQ(first.exitCode(), 0);

  QStringList starts;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10'000) {
    QFile file(record);
    if (file.open(QIODevice::ReadOnly)) {
      starts = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    if (starts.size() >= 2) break;
    QThread::msleep(50);
  }
  ASSERT_EQ(starts.size(), 2) << "the program did not start again";
  const QStringList one = starts[0].split('|');
  const QStringList two = starts[1].split('|');
  EXPECT_EQ(one[2], QString("--restart-child %1 a file.png").arg(record));
  EXPECT_EQ(two[2], QString("--restart-child %1 a file.png --again").arg(record));
  EXPECT_NE(one[0], two[0]);
  EXPECT_EQ(two[1], "gone") << "the new start did not wait for the old process to end";
  // The second start quits by itself; wait for it so that nothing outlives the test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(two[0].toLongLong()); }, 10'000));
}

TEST(Restart, AProgramThatCannotBeStartedKeepsTheApplicationRunning) {
  test::LogCapture records;
  platform::Platform& platform = *platform::Platform::instance();
  platform.restart(QString("/nonexistent/tessarine"), {});
  EXPECT_FALSE(platform.is_quitting());
  const auto lines = records.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "ERROR platform::platform: failed to spawn restart script: /nonexistent/tessarine: not "
            "an executable file");
}

int main(int argc, char** argv) {
  g_argv = argv;
  if (argc >= 3 && QByteArray(argv[1]) == "--restart-child") {
    return run_child(argc, argv, QString::fromLocal8Bit(argv[2]));
  }
  platform::Platform platform(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
