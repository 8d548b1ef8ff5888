/*
 * Takes screenshots of pages served by a local HTTP server and checks what comes back through the
 * callbacks. Many tests go through snapshot(), which starts one and turns the event loop until the
 * result arrives; a null picture means that none could be taken, an empty optional that no result
 * came at all. The pictures are made in a helper program whose path is set for the whole process,
 * so main() sets it before the tests run, and the test that swaps it puts it back.
 * live_page_snapshots() and leftover_windows() then show whether anything stays behind.
 */
#include "enrich/page_snapshot.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/local_http_server.hpp"

using namespace tessarine;
using namespace tessarine::app;
using tessarine::testing::Connection;
using tessarine::testing::http_response;
using tessarine::testing::LocalHttpServer;
using tessarine::testing::SeenRequest;

namespace {

// Runs the event loop until the screenshot's result arrives (or a generous limit passes).
std::optional<QImage> snapshot(const QString& address, const PageSnapshotTiming& timing = {}) {
  std::optional<QImage> result;
  QEventLoop loop;
  take_page_snapshot(
      address,
      [&](QImage picture) {
        result = std::move(picture);
        loop.quit();
      },
      timing);
  QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
  // A quit() before exec() is lost, so a result that is already there must skip the loop, or it
  // would turn for the full 60 seconds.
  if (!result) loop.exec();
  return result;
}

// The limits are staggered: the deadline at 15 s still yields a picture, the watchdog at 30 s
// gives up without one, and both come before the 60 s at which snapshot() stops waiting.
PageSnapshotTiming quick() {
  PageSnapshotTiming t;
  t.settle_ms = 300;
  t.deadline_ms = 15'000;
  t.watchdog_ms = 30'000;
  return t;
}

void serve_html(Connection& c, const std::string& html) {
  c.send(http_response(200, "Content-Type: text/html; charset=utf-8\r\n", html));
}

bool requested(const LocalHttpServer& server, const std::string& target) {
  for (const auto& r : server.requests()) {
    if (r.target == target) return true;
  }
  return false;
}

// Dialogs and visible windows once the deferred deletions have run: the web views live in the
// helper program, and nothing of them may show here.
int leftover_windows() {
  // Widgets given to deleteLater() stay among the top-level widgets until this event is delivered,
  // and would be counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() || qobject_cast<QDialog*>(w)) ++n;
  }
  return n;
}

// A short silent WAV file, so that a page has something it could play.
std::string silent_wav() {
  const uint32_t samples = 8000;
  std::string w = "RIFF";
  // Low byte first, as RIFF wants it whatever the machine's own order: 8000 is 0x1F40 and gives 40
  // 1F 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) w.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // The RIFF size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data header make 36, so it is 8036 here.
  u32(36 + samples);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  w += "data";
  u32(samples);
  // Unsigned 8-bit samples rest at 0x80; zeros would be the lowest level, not the middle.
  w += std::string(samples, char(0x80));
  return w;
}

}  // namespace

TEST(PageSnapshot, PhotographsTheTopOfAPageInLightAppearance) {
  // The page is taller than the view, so the height check tells a view's worth from the whole
  // page, and it turns black where a dark appearance is reported.
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    serve_html(c,
               "<style>html,body{margin:0;height:3000px;background:#c00}"
               "@media (prefers-color-scheme: dark){html,body{background:#000}}</style>"
               "<body>page</body>");
  });
  auto picture = snapshot(QString::fromStdString(server.url("/page")), quick());
  ASSERT_TRUE(picture.has_value());
  ASSERT_FALSE(picture->isNull());
  // Sizes are compared in logical pixels: at a ratio of 2 the picture itself would be 2560 x 1600.
  EXPECT_EQ(picture->width() / picture->devicePixelRatio(), 1280);
  EXPECT_EQ(picture->height() / picture->devicePixelRatio(), 800);
  EXPECT_EQ(QColor(picture->pixel(picture->width() / 2, picture->height() - 2)),
            QColor(0xcc, 0, 0));
  EXPECT_EQ(live_page_snapshots(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(leftover_windows(), 0);  // the view is released
}

TEST(PageSnapshot, NeverLoadsOtherThanWebAddresses) {
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "", "not an address",
                              "ftp://127.0.0.1/x", "data:text/html,hi", "about:blank"}) {
    bool called = false;
    QEventLoop loop;
    take_page_snapshot(QString::fromUtf8(address), [&](QImage picture) {
      called = true;
      EXPECT_TRUE(picture.isNull()) << address;
      loop.quit();
    });
    EXPECT_FALSE(called) << address;  // the result never arrives inside the call
    EXPECT_EQ(live_page_snapshots(), 0) << address;
    QTimer::singleShot(5'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(called) << address;
  }

  // These addresses are web addresses at first; it is the redirect that leads elsewhere, so the
  // refusal has to hold during the load as well as before it.
  LocalHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/to-file") {
      c.send(http_response(302, "Location: file:///etc/passwd\r\n", ""));
    } else {
      c.send(http_response(302, "Location: javascript:alert(1)\r\n", ""));
    }
  });
  for (const char* path : {"/to-file", "/to-js"}) {
    auto picture = snapshot(QString::fromStdString(server.url(path)), quick());
    ASSERT_TRUE(picture.has_value()) << path;
    EXPECT_TRUE(picture->isNull()) << path;
  }
}

TEST(PageSnapshot, AnEndlessPageIsPhotographedAtTheDeadline) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    // No Content-Length is sent, so the page ends only with the connection. The loop below feeds
    // it until a send fails, which is also how the handler comes to an end.
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"
                "<body style='background:#00c'>still loading")) {
      return;
    }
    while (c.send(" ")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  PageSnapshotTiming timing = quick();
  timing.deadline_ms = 1'500;
  auto picture = snapshot(QString::fromStdString(server.url("/endless")), timing);
  ASSERT_TRUE(picture.has_value());
  EXPECT_FALSE(picture->isNull());

  // With the deadline out of reach, the watchdog ends it without a picture.
  timing.deadline_ms = 120'000;
  // Now the watchdog comes first, at 1.5 s against 120 s; the 30 s bound below shows that the
  // deadline was not waited for.
  timing.watchdog_ms = 1'500;
  QElapsedTimer clock;
  clock.start();
  picture = snapshot(QString::fromStdString(server.url("/endless")), timing);
  ASSERT_TRUE(picture.has_value());
  EXPECT_TRUE(picture->isNull());
  EXPECT_LT(clock.elapsed(), 30'000);
  EXPECT_EQ(live_page_snapshots(), 0);
}

TEST(PageSnapshot, PagesGetNoWindowsDialogsPermissionsOrAutoplay) {
  const std::string wav = silent_wav();
  LocalHttpServer server([&](const SeenRequest& r, Connection& c) {
    if (r.target == "/a.wav") {
      c.send(http_response(200, "Content-Type: audio/wav\r\n", wav));
    } else if (r.target == "/page") {
      // Each outcome comes back as a request under /report/, so the server's list of requests
      // tells what the page was allowed. The dialogs come first: if one waited for a user, the
      // script would not reach the lines after it.
      serve_html(c, R"(<body>busy page<script>
        const report = (what) => fetch('/report/' + what);
        alert('hello');
        report('confirm-' + confirm('sure?'));
        report('prompt-' + prompt('name?', 'x'));
        const w = window.open('/popup');
        report('popup-' + (w === null));
        navigator.geolocation.getCurrentPosition(() => report('geo-granted'),
                                                 (e) => report('geo-error-' + e.code));
        Notification.requestPermission().then((p) => report('notification-' + p));
        new Audio('/a.wav').play().then(() => report('played'), (e) => report('play-' + e.name));
      </script>)");
    } else {
      // Reports need no body. A request for /popup would end here too and be recorded, which the
      // check below relies on.
      c.send(http_response(204, "", ""));
    }
  });
  PageSnapshotTiming timing = quick();
  timing.settle_ms = 3'000;  // time for the page's reports
  auto picture = snapshot(QString::fromStdString(server.url("/page")), timing);
  ASSERT_TRUE(picture.has_value());
  EXPECT_FALSE(picture->isNull());
  // A dismissed confirm() gives false and prompt() null; a blocked window.open() gives null and so
  // popup-true; geolocation error 1 is permission denied.
  for (const char* report :
       {"/report/confirm-false", "/report/prompt-null", "/report/popup-true", "/report/geo-error-1",
        "/report/notification-denied", "/report/play-NotAllowedError"}) {
    EXPECT_TRUE(requested(server, report)) << report;
  }
  EXPECT_FALSE(requested(server, "/popup"));
  EXPECT_FALSE(requested(server, "/report/played"));
  EXPECT_EQ(leftover_windows(), 0);  // no pop-up, dialog or view
}

TEST(PageSnapshot, DownloadsAreRefused) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    c.send(http_response(200,
                         "Content-Type: application/octet-stream\r\n"
                         "Content-Disposition: attachment; filename=\"tessarine-refused.bin\"\r\n",
                         std::string(4096, 'z')));
  });
  auto picture = snapshot(QString::fromStdString(server.url("/file")), quick());
  ASSERT_TRUE(picture.has_value());
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  EXPECT_FALSE(QFile::exists(QDir(downloads).filePath("tessarine-refused.bin")));
}

TEST(PageSnapshot, AWholeScreenshotEndsAsAJpegWithoutScratchFiles) {
  LocalHttpServer server([](const SeenRequest&, Connection& c) {
    serve_html(c, "<body style='background:#080'>page</body>");
  });
  QTemporaryDir tmp;
  const QString folder = tmp.filePath("snapshots");
  QObject window;
  // The outer optional tells whether the callback ran, the inner one whether it brought a JPEG.
  std::optional<std::optional<QByteArray>> result;
  QEventLoop loop;
  photograph_page(
      QString::fromStdString(server.url("/p")), folder, Id::random(), &window,
      [&](std::optional<QByteArray> jpeg) {
        result = std::move(jpeg);
        loop.quit();
      },
      quick());
  QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(result->has_value());
  QImage decoded = QImage::fromData(**result);
  EXPECT_EQ(decoded.width(), 1280);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // Nobody left to take it: the result is dropped.
  auto gone = std::make_unique<QObject>();
  bool called = false;
  photograph_page(
      QString::fromStdString(server.url("/p")), folder, Id::random(), gone.get(),
      [&](std::optional<QByteArray>) { called = true; }, quick());
  // The owner goes before events are processed again, so a result could only arrive after it.
  // Three seconds of events then give a late callback its chance.
  gone.reset();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 3'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(called);
  EXPECT_EQ(leftover_windows(), 0);
}

// A helper that fails, or answers anything but a picture of the view's size, gives no picture;
// the next screenshot starts a helper afresh.
TEST(PageSnapshot, AHelperThatFailsOrLiesGivesNoPicture) {
  const QString real = QStringLiteral(TESSARINE_BINARY_DIR "/tessarine-page-snapshot");
  QTemporaryDir tmp;
  struct Case {
    const char* what;
    const char* script;  // none: the program does not exist
  };
  // The 10 x 10 answer is whole in itself, with 400 bytes at 4 a pixel, so only its size is wrong.
  // Its sleep, like the one after hello, keeps the helper running, so the verdict comes from what
  // it said and not from its exit. The short picture brings 100 of 4,096,000 bytes and then ends.
  const Case cases[] = {
      {"a missing program", nullptr},
      {"ends without an answer", "read line; exit 0"},
      {"another size", "read line; printf 'picture 10 10\n'; head -c 400 /dev/zero; sleep 5"},
      {"a picture cut short", "read line; printf 'picture 1280 800\n'; head -c 100 /dev/zero"},
      {"words", "read line; echo hello; sleep 5"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString program = tmp.filePath(QString::number(++n));
    if (c.script) {
      QFile file(program);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("#!/bin/sh\n") + c.script + "\n");
      // Closed before it is run: the script must be written out whole, and a program still open
      // for writing may refuse to start.
      file.close();
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    set_page_snapshot_helper(program);
    QElapsedTimer clock;
    clock.start();
    auto picture = snapshot("https://127.0.0.1:9/never-loaded", quick());
    ASSERT_TRUE(picture.has_value()) << c.what;
    EXPECT_TRUE(picture->isNull()) << c.what;
    EXPECT_LT(clock.elapsed(), 30'000) << c.what;  // the answer decides, not the watchdog
    EXPECT_EQ(live_page_snapshots(), 0) << c.what;
  }
  set_page_snapshot_helper(real);
}

TEST(ConvertPageSnapshot, JpegOfAtMost1600PixelsAndNoScratchLeft) {
  QTemporaryDir tmp;
  const QString folder = tmp.filePath("cache/snapshots");
  // The longer side goes from 2000 to 1600, a factor of 0.8, which takes 1000 to 800.
  QImage shot(2000, 1000, QImage::Format_RGB32);
  shot.fill(QColor(10, 120, 200));
  Id item = Id::random();
  auto jpeg = convert_page_snapshot(shot, folder, item);
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_TRUE(jpeg->startsWith("\xFF\xD8\xFF"));
  QImage decoded = QImage::fromData(*jpeg);
  EXPECT_EQ(decoded.size(), QSize(1600, 800));
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // A folder that cannot be made: no picture, nothing left behind.
  QFile blocker(tmp.filePath("blocked"));
  // A plain file sits where the parent folder would have to be, so making the folder fails
  // whatever rights the user has.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(convert_page_snapshot(shot, tmp.filePath("blocked/snapshots"), item).has_value());
  EXPECT_FALSE(convert_page_snapshot(QImage(), folder, item).has_value());
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  set_page_snapshot_helper(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine-page-snapshot"));
  ::testing::InitGoogleTest(&argc, argv);
  int status = RUN_ALL_TESTS();
  // No event loop runs after the tests, so deletions still pending are carried out here, while the
  // application exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}
