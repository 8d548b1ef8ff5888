#pragma once
// Page screenshots: a link's page loaded in a hidden, off-the-record web view and photographed.
// The view is 1280 x 800, light, without pop-ups, dialogs, downloads, permissions or autoplay,
// and loads only http and https pages. One call, one result, always.
//
// The web view lives in a helper program ("tessarine-page-snapshot", beside the program),
// started when the first screenshot is asked for and ended once it has been idle for a while,
// so a start of the program never pays for the web engine. The helper gets the address and the
// view's size and nothing else; of its answer only a picture of that size is believed. The
// helper shows no window on the user's screen, so it never takes the keyboard focus.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "tessarine/base/id.hpp"

namespace tessarine::app {

// The helper program to start; by default the one beside the running program.
void set_page_snapshot_helper(const QString& program);

struct PageSnapshotTiming {
  int settle_ms = 1'500;     // after a finished navigation, for late layout and pictures
  int deadline_ms = 20'000;  // after the start: a page that never finishes is photographed anyway
  int watchdog_ms = 30'000;  // after the start: a screenshot still unfinished gives no picture
};

// Called exactly once, on the main thread, with the picture or a null image.
using PageSnapshotDone = std::function<void(QImage)>;

// Loads `address` and photographs the top of the page. An address that is not http(s), a call
// off the main thread, a helper that cannot start, crashes or answers anything but a picture of
// the view's size give no picture (never synchronously: `done` always runs later). Screenshots
// are taken one at a time, in the order asked for; the timing counts from each one's start.
void take_page_snapshot(const QString& address, PageSnapshotDone done,
                        const PageSnapshotTiming& timing = {});

// The screenshots asked for whose result is still to come.
int live_page_snapshots();

// The picture as JPEG bytes, at most 1600 pixels on its longer side, made through the scratch
// files "{id}.tiff" and "{id}.jpg" in `folder` (created when missing); both files are gone
// afterwards. None on any failure. Runs on any thread.
std::optional<QByteArray> convert_page_snapshot(const QImage& shot, const QString& folder,
                                                const Id& item);

// One whole screenshot for an item: the page photographed, then converted on a worker thread
// into the folder's scratch files. `done` gets the JPEG bytes, or none when there is no
// picture; it runs on the main thread, and not at all when `context` is gone by then.
using PageSnapshotJpeg = std::function<void(std::optional<QByteArray>)>;
void photograph_page(const QString& address, const QString& folder, const Id& item,
                     QObject* context, PageSnapshotJpeg done,
                     const PageSnapshotTiming& timing = {});

}  // namespace tessarine::app
