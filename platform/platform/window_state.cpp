#include "platform/window_state.hpp"

#include <QDataStream>
#include <QIODevice>
#include <QMainWindow>
#include <QWidget>

#include "platform/fill_screen.hpp"
#include "tessarine/base/log.hpp"

namespace tessarine::platform {

namespace {

constexpr std::string_view kTarget = "platform::window";

// The two parts travel in one stream behind a mark of their own, so that bytes of anything
// else are told apart before a single property of the window changes.
constexpr quint32 kMark = 0x54575331;  // "TWS1"
// What QWidget::saveGeometry writes first.
constexpr quint32 kGeometryMagic = 0x1D9D0CB;

struct Parts {
  QByteArray geometry;
  QByteArray layout;  // empty for a window that is no main window
};

std::optional<Parts> read_parts(const QByteArray& bytes, std::string* why) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 mark = 0;
  Parts parts;
  in >> mark;
  if (in.status() != QDataStream::Ok || mark != kMark) {
    *why = "not window state bytes";
    return std::nullopt;
  }
  in >> parts.geometry >> parts.layout;
  if (in.status() != QDataStream::Ok || !in.atEnd()) {
    *why = "window state bytes are cut short or run on";
    return std::nullopt;
  }
  QDataStream geometry(parts.geometry);
  quint32 magic = 0;
  geometry >> magic;
  if (magic != kGeometryMagic) {
    *why = "the window's frame is missing";
    return std::nullopt;
  }
  return parts;
}

}  // namespace

std::optional<QByteArray> save_window_state(const QWidget& window) {
  // A window covering its screen has no place of its own to come back to.
  if (window.isFullScreen() || is_fill_screen(&window)) return std::nullopt;
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  const auto* main = qobject_cast<const QMainWindow*>(&window);
  out << kMark << window.saveGeometry() << (main ? main->saveState() : QByteArray());
  if (out.status() != QDataStream::Ok || bytes.isEmpty()) {
    log::warn(kTarget, "the archiver produced no data for the native window state");
    return std::nullopt;
  }
  return bytes;
}

void restore_window_state(QWidget& window, const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  std::string why;
  std::optional<Parts> parts = read_parts(bytes, &why);
  if (!parts) {
    log::warn(kTarget, "failed to unarchive the native window state: {}", why);
    return;
  }
  auto* main = qobject_cast<QMainWindow*>(&window);
  // The layout first: it is checked as a whole before it is applied, so a refused one leaves
  // the frame untouched as well.
  if (main && !parts->layout.isEmpty() && !main->restoreState(parts->layout)) {
    log::warn(kTarget, "failed to restore the native window state: {}",
              "the window's layout was not accepted");
    return;
  }
  if (!window.restoreGeometry(parts->geometry)) {
    log::warn(kTarget, "failed to restore the native window state: {}",
              "the window's frame was not accepted");
  }
}

}  // namespace tessarine::platform
