#include "platform/window_events.hpp"

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tessarine::platform {

WindowEvents::WindowEvents(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
  watch_handle();
}

void WindowEvents::watch_handle() {
  // The native window exists only once the widget was shown.
  QWindow* handle = window_ ? window_->windowHandle() : nullptr;
  if (handle_watched_ || !handle) return;
  handle_watched_ = true;
  handle->installEventFilter(this);
  connect(handle, &QWindow::screenChanged, this,
          [this] { QTimer::singleShot(0, this, [this] { screen_change_.fire(); }); });
}

Visibility WindowEvents::visibility() const {
  if (!window_ || !window_->isVisible() || window_->isMinimized()) return Visibility::Hidden;
  QWindow* handle = window_->windowHandle();
  return handle && handle->isExposed() ? Visibility::Visible : Visibility::Hidden;
}

void WindowEvents::on_visibility_change(std::function<void(Visibility)> callback) {
  last_reported_ = visibility();
  visibility_.store(std::move(callback));
}

void WindowEvents::report_visibility_later() {
  // Nothing was ever registered: there is nobody to tell.
  if (!last_reported_) return;
  QTimer::singleShot(0, this, [this] {
    const Visibility now = visibility();
    if (now == last_reported_) return;
    last_reported_ = now;
    visibility_.fire(now);
  });
}

void WindowEvents::activation_changed(bool became_active) {
  const bool active = window_ && window_->isActiveWindow();
  // A stale activation (the window lost the front again meanwhile) reports nothing.
  if (became_active && !active) return;
  if (became_active) {
    // Coming back to the front draws at once, so the first thing seen is current; the first
    // activation draws nothing extra.
    if (activated_once_) request_frame_.fire();
    activated_once_ = true;
  }
  QTimer::singleShot(0, this, [this, active] { active_status_.fire(active); });
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) {
    if (event->type() == QEvent::Expose) report_visibility_later();
    return false;
  }
  switch (event->type()) {
    case QEvent::Show:
      watch_handle();
      report_visibility_later();
      break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      report_visibility_later();
      break;
    case QEvent::WindowActivate:
      activation_changed(true);
      break;
    case QEvent::WindowDeactivate:
      activation_changed(false);
      break;
    case QEvent::Move:
      moved_.fire();
      break;
    case QEvent::Close: {
      std::optional<bool> may_close = should_close_.fire();
      if (may_close && !*may_close) {
        event->ignore();
        return true;
      }
      if (!closed_) {
        closed_ = true;
        if (auto closing = close_.take()) closing();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace tessarine::platform
