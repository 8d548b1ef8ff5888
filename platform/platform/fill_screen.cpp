/*
 * Toggles a window's full screen and fill screen modes. Each toggle queues its work through
 * later(), and the direction is chosen from the window's state when that work runs, not when it
 * was requested. In fill screen the child FillScreenState is both the saved state and the mode's
 * only flag: entering creates it, leaving deletes it, and the queries look it up.
 */
#include "platform/fill_screen.hpp"

#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tessarine::platform {

namespace {

// What a window in fill screen had before; it lives as the window's child while the mode lasts,
// so it goes with the window.
class FillScreenState : public QObject {
 public:
  FillScreenState(QWidget* window, Bounds bounds)
      : QObject(window),
        bounds(bounds),
        geometry(window->geometry()),
        flags(window->windowFlags()),
        maximized(window->isMaximized()) {
    // The class has no Q_OBJECT, so state_of tells it from other children by this name alone.
    setObjectName(QStringLiteral("fill-screen-state"));
  }
  Bounds bounds;
  QRect geometry;
  Qt::WindowFlags flags;
  bool maximized;
};

FillScreenState* state_of(const QWidget* window) {
  return window ? window->findChild<FillScreenState*>(QStringLiteral("fill-screen-state"),
                                                      Qt::FindDirectChildrenOnly)
                : nullptr;
}

// With a screen starting at x 1920, a frame at x 2020 gives 100. The frame is included here,
// unlike in the geometry kept for restoring.
Bounds bounds_on_screen(const QWidget& window, const QScreen& screen) {
  const QRect frame = window.frameGeometry();
  const QRect area = screen.geometry();
  return Bounds{float(frame.x() - area.x()), float(frame.y() - area.y()), float(frame.width()),
                float(frame.height())};
}

void later(const QPointer<QWidget>& window, std::function<void(QWidget&)> work) {
  if (!window) return;
  // The window is the timer's context, so destroying it cancels the call.
  QTimer::singleShot(0, window.data(), [window, work = std::move(work)] {
    if (window) work(*window);
  });
}

void enter(QWidget& w) {
  QScreen* screen = w.screen();
  if (!screen) return;
  // Must come before the changes below, since the constructor copies the window's current flags
  // and geometry.
  new FillScreenState(&w, bounds_on_screen(w, *screen));
  w.setWindowFlags(w.windowFlags() | Qt::FramelessWindowHint);
  w.setGeometry(screen->geometry());
  // Changing window flags hides the window, so it has to be shown again.
  w.showNormal();
}

void leave(QWidget& w, FillScreenState* state) {
  // Copied out first because the state is deleted before the window changes; is_fill_screen is
  // then already false for whatever those changes trigger.
  const QRect geometry = state->geometry;
  const Qt::WindowFlags flags = state->flags;
  const bool maximized = state->maximized;
  delete state;
  w.setWindowFlags(flags);
  w.setGeometry(geometry);
  maximized ? w.showMaximized() : w.showNormal();
}

}  // namespace

void toggle_fullscreen(const QPointer<QWidget>& window) {
  later(window, [](QWidget& w) {
    if (w.isFullScreen()) {
      // Only the full screen bit changes, so a maximized window keeps that state.
      w.setWindowState(w.windowState() & ~Qt::WindowFullScreen);
    } else {
      w.setWindowState(w.windowState() | Qt::WindowFullScreen);
    }
    if (!w.isVisible()) w.show();
  });
}

bool is_fullscreen(const QWidget* window) { return window && window->isFullScreen(); }

void toggle_fill_screen(const QPointer<QWidget>& window) {
  later(window, [](QWidget& w) {
    if (w.isFullScreen()) return;
    if (FillScreenState* state = state_of(&w)) {
      leave(w, state);
    } else {
      enter(w);
    }
    w.raise();
    w.activateWindow();
  });
}

bool is_fill_screen(const QWidget* window) { return state_of(window) != nullptr; }

std::optional<Bounds> fill_screen_saved_bounds(const QWidget* window) {
  if (FillScreenState* state = state_of(window)) return state->bounds;
  return std::nullopt;
}

}  // namespace tessarine::platform
